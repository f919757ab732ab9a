#include "Sound/CWarningTones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <QApplication>
#include <QAudioSink>
#include <QMediaDevices>

CWarningTones::CWarningTones(QObject* inParent) : QObject(inParent)
{
    mReleaseTimer.setSingleShot(true);
    mReleaseTimer.setInterval(kHoldMilliseconds);
    connect(&mReleaseTimer, &QTimer::timeout, this, &CWarningTones::Release);
}

CWarningTones::~CWarningTones()
{
    // the sink reads the buffer: it goes first
    delete mSink;
}

void CWarningTones::Play()
{
    PlayOn(QMediaDevices::defaultAudioOutput());
}

void CWarningTones::PlayOn(const QAudioDevice& inDevice)
{
    if (inDevice.isNull() || !inDevice.isFormatSupported(Format()))
    {
        RingBell();
        return;
    }
    if (mSink != nullptr && !(mDevice == inDevice))
    {
        mPlaying = false;
        delete mSink;
        mSink = nullptr;
    }
    if (!mBuffer.isOpen())
    {
        // made at the first warning, not while the window starts
        mTones = MakeTones();
        mBuffer.setData(mTones);
        mBuffer.open(QIODevice::ReadOnly);
    }
    if (mSink == nullptr)
    {
        mDevice = inDevice;
        mSink = new QAudioSink(mDevice, Format(), this);
        connect(mSink, &QAudioSink::stateChanged, this, &CWarningTones::OnStateChanged);
    }
    // a stop asked for here is no failure
    mPlaying = false;
    mSink->stop();
    mBuffer.seek(0);
    mPlaying = true;
    mSink->start(&mBuffer);
    // OnStateChanged may have rung the bell already; then mPlaying is false
    if (mPlaying && (mSink->error() != QAudio::NoError || mSink->state() == QAudio::StoppedState))
    {
        mPlaying = false;
        RingBell();
        return;
    }
    if (mPlaying)
    {
        ++mSoundCount;
        mReleaseTimer.start();
    }
}

QAudioFormat CWarningTones::Format()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QByteArray CWarningTones::MakeTones()
{
    constexpr int kToneSamples = kSampleRate * kToneMilliseconds / 1000;
    constexpr int kFadeSamples = kSampleRate * kFadeMilliseconds / 1000;
    QByteArray tones(kToneCount * kToneSamples * static_cast<int>(sizeof(std::int16_t)), '\0');
    auto* samples = reinterpret_cast<std::int16_t*>(tones.data());
    for (int tone = 0; tone < kToneCount; ++tone)
    {
        const double step = 2.0 * std::numbers::pi * kToneHertz[tone] / kSampleRate;
        for (int i = 0; i < kToneSamples; ++i)
        {
            const int edge = std::min(i, kToneSamples - 1 - i);
            const double envelope =
                edge >= kFadeSamples
                    ? 1.0
                    : 0.5 * (1.0 - std::cos(std::numbers::pi * edge / kFadeSamples));
            const double value = kAmplitude * envelope * std::sin(step * i);
            samples[tone * kToneSamples + i] =
                static_cast<std::int16_t>(std::lround(value * INT16_MAX));
        }
    }
    return tones;
}

void CWarningTones::RingBell()
{
    ++mBellCount;
    QApplication::beep();
}

void CWarningTones::OnStateChanged(QAudio::State inState)
{
    if (!mPlaying || inState != QAudio::StoppedState || mSink->error() == QAudio::NoError)
        return;
    // the output went away or broke down while the tones played
    mPlaying = false;
    mReleaseTimer.stop();
    RingBell();
}

void CWarningTones::Release()
{
    // The tones have long been heard; an open stream would keep the desktop
    // showing this program as playing.
    mPlaying = false;
    if (mSink != nullptr)
        mSink->stop();
}
