#pragma once

#include <memory>

#include <QObject>
#include <QStringList>

class CWarningSoundOutput;
class QWidget;

// The warning of refused entries and failed recordings. Its tones come from
// the sound plug-in, loaded once the window has been painted, so that the
// audio libraries do not delay the window; a warning before then loads it at
// once. Without a plug-in that loads, the bell rings as the warning.
class CWarningSound : public QObject
{
    Q_OBJECT

public:
    // The plug-in's file name without its suffix.
    static constexpr char kPluginName[] = "corvale-sound";

    // The plug-in is loaded after inWindow's first paint; without a window,
    // at the first warning.
    explicit CWarningSound(QWidget* inWindow = nullptr);
    ~CWarningSound() override;

    void Play();
    // Loads the plug-in unless that was tried before; true when it plays.
    bool Load();
    bool HasOutput() const { return mOutput != nullptr; }

    int GetSoundCount() const;
    int GetBellCount() const;

    // Where the plug-in is looked for, in turn: beside the program, then
    // where the installation puts it. Tests name folders of their own.
    static QStringList GetPluginFolders();
    static void SetPluginFolders(const QStringList& inFolders);

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override;

private:
    QWidget* mWindow;
    std::unique_ptr<CWarningSoundOutput> mOutput;
    bool mLoadTried = false;
    int mBellCount = 0; // rung here, without the plug-in
};
