#pragma once

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "Sound/CWarningSoundOutput.h"

class QAudioSink;

// The warning of refused entries and failed recordings, as the sound plug-in
// plays it. On most Linux desktops the window system's bell is silent, so the
// program plays two short falling tones of its own on an audio output, without
// waiting for them. The bell stands in when there is no output, when the
// output cannot take the tones or when it fails while they play: the operator
// is warned either way.
class CWarningTones : public QObject, public CWarningSoundOutput
{
    Q_OBJECT

public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kToneCount = 2;
    static constexpr int kToneHertz[kToneCount] = {880, 587};
    static constexpr int kToneMilliseconds = 90;
    // each tone rises and falls over this time, so that it starts and ends
    // without a click
    static constexpr int kFadeMilliseconds = 6;
    static constexpr double kAmplitude = 0.5; // of full scale
    // The output is held this long after a start, then let go.
    static constexpr int kHoldMilliseconds = kToneCount * kToneMilliseconds + 1000;

    explicit CWarningTones(QObject* inParent = nullptr);
    ~CWarningTones() override;

    // On the desktop's default audio output.
    void Play() override;
    // On inDevice; a null device stands for no output at all. A sound still
    // playing starts again from its beginning.
    void PlayOn(const QAudioDevice& inDevice);

    // Signed 16-bit mono samples at kSampleRate.
    static QAudioFormat Format();
    static QByteArray MakeTones();

    // Sounds started on an output, and times the bell stood in.
    int GetSoundCount() const override { return mSoundCount; }
    int GetBellCount() const override { return mBellCount; }
    QAudioSink* GetSink() const { return mSink; }

private:
    void RingBell();
    void OnStateChanged(QAudio::State inState);
    void Release();

    QByteArray mTones;
    QBuffer mBuffer;
    QAudioDevice mDevice;
    QAudioSink* mSink = nullptr;
    QTimer mReleaseTimer;
    // Started by Play and not stopped by this object since: a stop now is a
    // failure of the output.
    bool mPlaying = false;
    int mSoundCount = 0;
    int mBellCount = 0;
};
