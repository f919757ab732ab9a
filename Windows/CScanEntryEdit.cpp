#include "Windows/CScanEntryEdit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{
// The last guard: whatever path text takes into the field, what stays is
// filtered and within the limit.
class CScanEntryValidator : public QValidator
{
public:
    explicit CScanEntryValidator(CScanEntryEdit* inEdit) : QValidator(inEdit), mEdit(inEdit) {}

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
        if (kept.size() != ioText.size())
            mEdit->SetDamaged();
        ioText = kept;
        ioPosition = qMin(position, static_cast<int>(kept.size()));
        return Acceptable;
    }

private:
    CScanEntryEdit* mEdit;
};

// Keys whose own control character the field acts on or hands on; any other
// control character that a key brings is part of what was scanned.
bool IsEditingKey(int inKey)
{
    switch (inKey)
    {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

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

QVariant CScanEntryEdit::inputMethodQuery(Qt::InputMethodQuery inQuery) const
{
    // Keys come to the field as pressed: an input method (the desktop's
    // compose handling of dead keys among them) would swallow a dead key and
    // the field would never know that a character was lost.
    if (inQuery == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(inQuery);
}

bool CScanEntryEdit::IsAllowed(QChar inCharacter)
{
    return IsScanCharacter(inCharacter.unicode());
}

bool CScanEntryEdit::IsTyping(const QKeyEvent& inEvent)
{
    return !inEvent.text().isEmpty() && inEvent.text().at(0).isPrint() &&
           (inEvent.modifiers() & kCommandModifiers) == 0;
}

bool CScanEntryEdit::LosesCharacter(const QKeyEvent& inEvent)
{
    const int key = inEvent.key();
    return (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) ||
           key == Qt::Key_Multi_key ||
           ((key == 0 || key == Qt::Key_unknown) && inEvent.text().isEmpty());
}

QString CScanEntryEdit::Admit(const QString& inText)
{
    QString kept = Filter(inText);
    const qsizetype room = maxLength() - text().size() + selectedText().size();
    if (kept.size() > room)
        kept.truncate(qMax<qsizetype>(0, room));
    if (kept.size() != inText.size())
        mDamaged = true;
    return kept;
}

void CScanEntryEdit::Type(const QString& inText)
{
    const QString kept = Admit(inText);
    if (!kept.isEmpty() && !isReadOnly() && isEnabled())
        insert(kept);
}

void CScanEntryEdit::Empty()
{
    // setText, unlike clear, also drops the undo history: no undo brings a
    // recorded scan back
    setText(QString());
    mDamaged = false;
    mComposing = false;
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
    // insert() replaces the selection; nothing to insert keeps it
    const QString kept = Admit(FirstLine(QGuiApplication::clipboard()->text()));
    if (!kept.isEmpty())
        insert(kept);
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
    // Undo and redo could bring back a recorded scan or invent one.
    if (inEvent->matches(QKeySequence::Undo) || inEvent->matches(QKeySequence::Redo))
    {
        inEvent->accept();
        return;
    }
    if ((inEvent->modifiers() & kCommandModifiers) != 0 && !inEvent->text().isEmpty())
    {
        // a combination edits (select all, copy, cut) but never types
        QKeyEvent command(inEvent->type(), inEvent->key(), inEvent->modifiers(),
                          inEvent->nativeScanCode(), inEvent->nativeVirtualKey(),
                          inEvent->nativeModifiers(), QString(), inEvent->isAutoRepeat(),
                          static_cast<quint16>(inEvent->count()));
        QLineEdit::keyPressEvent(&command);
        inEvent->setAccepted(command.isAccepted());
        return;
    }
    if (LosesCharacter(*inEvent))
    {
        mDamaged = true;
        inEvent->accept();
        return;
    }
    const QString typed = inEvent->text();
    if (!IsEditingKey(inEvent->key()) &&
        (typed == QLatin1String("\r") || typed == QLatin1String("\n")))
    {
        // A line end that comes as text (a scanner whose suffix is a line
        // feed) ends the scan as Enter does: left unended, the next scan
        // would join it into one barcode.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(this, &enter);
        inEvent->accept();
        return;
    }
    if (!typed.isEmpty() && !IsEditingKey(inEvent->key()))
    {
        Type(typed);
        inEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(inEvent);
}

void CScanEntryEdit::inputMethodEvent(QInputMethodEvent* inEvent)
{
    const QString commit = inEvent->commitString();
    // a composition given up is a character lost
    if (mComposing && commit.isEmpty() && inEvent->preeditString().isEmpty())
        mDamaged = true;
    mComposing = !inEvent->preeditString().isEmpty();
    const QString kept = Admit(commit);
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
            const QString kept =
                Admit(FirstLine(QGuiApplication::clipboard()->text(QClipboard::Selection)));
            if (!kept.isEmpty())
                insert(kept);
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
    // The standard menu's entries are known by name or by the shortcut they show.
    const auto names = [](QAction* inAction, const char* inName, QKeySequence::StandardKey inKey)
    {
        return inAction->objectName() == QLatin1String(inName) ||
               inAction->text().endsWith(QLatin1Char('\t') +
                                         QKeySequence(inKey).toString(QKeySequence::NativeText));
    };
    for (QAction* action : menu->actions())
    {
        if (names(action, "edit-paste", QKeySequence::Paste))
        {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CScanEntryEdit::PasteFiltered);
        }
        else if (names(action, "edit-undo", QKeySequence::Undo) ||
                 names(action, "edit-redo", QKeySequence::Redo))
            menu->removeAction(action);
    }
    menu->popup(inEvent->globalPos());
}
