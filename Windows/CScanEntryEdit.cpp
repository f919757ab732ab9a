#include "Windows/CScanEntryEdit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include "CrossPlatform/FSCTypes.h"

namespace
{
// The last guard: whatever path text takes into the field, what stays is
// filtered and within the limit.
class CScanEntryValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& ioText, int& ioPosition) const override
    {
        QString kept;
        int position = 0;
        for (int i = 0; i < ioText.size(); ++i)
        {
            if (CScanEntryEdit::IsAllowed(ioText.at(i)))
                kept.append(ioText.at(i));
            if (i + 1 == ioPosition)
                position = static_cast<int>(kept.size());
        }
        kept.truncate(static_cast<int>(kMaxEntryLength));
        ioText = kept;
        ioPosition = qMin(position, static_cast<int>(kept.size()));
        return Acceptable;
    }
};

// A paste brings one scan: the text before its first line end. Dropping the
// line ends instead would merge two scans into one barcode.
QString FirstLine(const QString& inText)
{
    for (qsizetype i = 0; i < inText.size(); ++i)
    {
        if (inText.at(i) == QLatin1Char('\r') || inText.at(i) == QLatin1Char('\n'))
            return inText.left(i);
    }
    return inText;
}
} // namespace

CScanEntryEdit::CScanEntryEdit(QWidget* inParent) : QLineEdit(inParent)
{
    setMaxLength(static_cast<int>(kMaxEntryLength));
    setValidator(new CScanEntryValidator(this));
    // nothing to drag into a scan field
    setAcceptDrops(false);
}

bool CScanEntryEdit::IsAllowed(QChar inCharacter)
{
    return inCharacter.unicode() >= 32 && inCharacter.unicode() <= 126;
}

QString CScanEntryEdit::Filter(const QString& inText)
{
    QString kept;
    for (QChar character : inText)
    {
        if (IsAllowed(character))
            kept.append(character);
    }
    return kept;
}

void CScanEntryEdit::PasteFiltered()
{
    if (isReadOnly() || !isEnabled())
        return;
    // insert() replaces the selection and cuts to the room left
    insert(Filter(FirstLine(QGuiApplication::clipboard()->text())));
}

bool CScanEntryEdit::event(QEvent* inEvent)
{
    // Tab moves the focus before keyPressEvent would see it.
    if (inEvent->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(inEvent)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        {
            inEvent->accept();
            return true;
        }
    }
    return QLineEdit::event(inEvent);
}

void CScanEntryEdit::keyPressEvent(QKeyEvent* inEvent)
{
    switch (inEvent->key())
    {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // the focus stays here: a scanner may send these, and Tab too
        inEvent->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // the dialog turns Enter into a click of its default button
        inEvent->ignore();
        return;
    default:
        break;
    }
    if (inEvent->matches(QKeySequence::Paste))
    {
        PasteFiltered();
        inEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(inEvent);
}

void CScanEntryEdit::inputMethodEvent(QInputMethodEvent* inEvent)
{
    const QString commit = inEvent->commitString();
    const QString kept = Filter(commit);
    if (kept == commit)
    {
        QLineEdit::inputMethodEvent(inEvent);
        return;
    }
    QInputMethodEvent filtered(inEvent->preeditString(), inEvent->attributes());
    filtered.setCommitString(kept, inEvent->replacementStart(), inEvent->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    inEvent->accept();
}

void CScanEntryEdit::mouseReleaseEvent(QMouseEvent* inEvent)
{
    // the middle button pastes the X11 selection
    if (inEvent->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection())
    {
        if (!isReadOnly() && isEnabled())
        {
            deselect();
            insert(Filter(FirstLine(QGuiApplication::clipboard()->text(QClipboard::Selection))));
        }
        inEvent->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(inEvent);
}

void CScanEntryEdit::contextMenuEvent(QContextMenuEvent* inEvent)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard menu's Paste is the entry that names the paste shortcut.
    const QString pasteKeys =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
    {
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().endsWith(pasteKeys))
        {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CScanEntryEdit::PasteFiltered);
        }
    }
    menu->popup(inEvent->globalPos());
}
