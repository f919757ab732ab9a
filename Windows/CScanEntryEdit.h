#pragma once

#include <QLineEdit>

// A scan field: only printable characters 32 to 126 reach it, however they
// come (typed, pasted, dropped, from an input method), at most 50 of them.
// Tab, Up and Down stay in the field; Enter goes on to the dialog.
class CScanEntryEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CScanEntryEdit(QWidget* inParent = nullptr);

    static bool IsAllowed(QChar inCharacter);
    static QString Filter(const QString& inText);

    // Inserts the first line of the clipboard's text at the cursor with the
    // disallowed characters dropped, then cut to the room left.
    void PasteFiltered();

protected:
    bool event(QEvent* inEvent) override;
    void keyPressEvent(QKeyEvent* inEvent) override;
    void inputMethodEvent(QInputMethodEvent* inEvent) override;
    void mouseReleaseEvent(QMouseEvent* inEvent) override;
    void contextMenuEvent(QContextMenuEvent* inEvent) override;
};
