#pragma once

class QLabel;

// What screen readers are told beyond what the widgets tell by themselves:
// a warning line is an alert, named by its text, and announced whenever its
// text changes.
class CAccessibility
{
public:
    // Gives inLabel the alert role; its accessible name stays its text.
    static void MarkAsAlert(QLabel* inLabel);
    // Tells assistive technology that the alert's text changed.
    static void Announce(QLabel* inLabel);
};
