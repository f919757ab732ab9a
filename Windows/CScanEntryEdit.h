#pragma once

#include <QLineEdit>

class QKeyEvent;

// A scan field: only printable characters 32 to 126 reach it, however they
// come (typed, pasted, dropped, from an input method), at most 50 of them.
// Tab, Up and Down stay in the field; Enter goes on to the dialog. A field
// that had to drop a character of what came in since it was last emptied is
// damaged: its text is not the scan, and the window refuses it. So is one
// that a key reached without typing its character (a dead key, the compose
// key), or where an input method left a character half composed.
class CScanEntryEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CScanEntryEdit(QWidget* inParent = nullptr);

    static bool IsAllowed(QChar inCharacter);
    static QString Filter(const QString& inText);
    // A key (pressed or released) that types a character: printable text, no
    // Ctrl, Alt or Meta.
    static bool IsTyping(const QKeyEvent& inEvent);
    // A key that stands for a character but types none: a dead key, the
    // compose key, a key the keyboard layout cannot name.
    static bool LosesCharacter(const QKeyEvent& inEvent);

    // Inserts the first line of the clipboard's text at the cursor with the
    // disallowed characters dropped, then cut to the room left.
    void PasteFiltered();
    // Inserts inText at the cursor as if typed, dropping what does not fit.
    void Type(const QString& inText);
    // Empties the field and forgets its editing history and its damage.
    void Empty();
    bool IsDamaged() const { return mDamaged || mComposing; }
    void SetDamaged() { mDamaged = true; }

    // No input method composes into a scan field: see inputMethodQuery.
    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery inQuery) const override;

protected:
    bool event(QEvent* inEvent) override;
    void keyPressEvent(QKeyEvent* inEvent) override;
    void inputMethodEvent(QInputMethodEvent* inEvent) override;
    void mouseReleaseEvent(QMouseEvent* inEvent) override;
    void contextMenuEvent(QContextMenuEvent* inEvent) override;

private:
    // inText filtered and cut to the room left at the cursor; marks the field
    // damaged when anything had to go.
    QString Admit(const QString& inText);

    bool mDamaged = false;
    // an input method shows a character it has not yet given
    bool mComposing = false;
};
