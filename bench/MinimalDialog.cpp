// The floor of start-up: a Qt Widgets program that shows one small dialog
// (a label, a field and a button) and ends as soon as the dialog has been
// painted for the first time, the moment at which corvale-remote ends under
// CORVALE_EXIT_WHEN_SHOWN.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Ends the dialog once its first paint has been handled.
class CFirstPaintWatcher : public QObject
{
public:
    explicit CFirstPaintWatcher(QDialog* inDialog) : QObject(inDialog), mDialog(inDialog)
    {
        inDialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override
    {
        if (inWatched == mDialog && inEvent->type() == QEvent::Paint)
        {
            mDialog->removeEventFilter(this);
            QTimer::singleShot(0, mDialog, &QDialog::accept);
        }
        return false;
    }

private:
    QDialog* mDialog;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Scan a barcode"), &dialog));
    layout->addWidget(new QLineEdit(&dialog));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    new CFirstPaintWatcher(&dialog);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
