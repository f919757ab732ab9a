/*
 * Exported entry point of the sound plug-in: makes a new CWarningTones.
 */
#include <QtGlobal>

#include "Sound/CWarningTones.h"

extern "C" Q_DECL_EXPORT CWarningSoundOutput* CorvaleMakeWarningSound()
{
    return new CWarningTones();
}
