#pragma once

struct CSheetScene;
class QPainter;
class QPrinter;

// Draws a sheet laid out by the command sheet with QPainter: on the screen,
// and on the printer at its true size.
class CSheetPainter
{
public:
    // The page with its top left corner at the painter's origin, at
    // inPixelsPerMillimetre.
    static void Paint(QPainter& ioPainter, const CSheetScene& inScene,
                      double inPixelsPerMillimetre);
    // One page on ioPrinter, at actual size from the paper's corner; false
    // when the printer cannot be drawn on.
    static bool Print(QPrinter& ioPrinter, const CSheetScene& inScene);
};
