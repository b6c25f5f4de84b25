/*
 * Each call reads the default locale anew, so a later change is picked up.
 */
#include "platform/OrdenTextos.h"

#include <QLocale>

namespace platform {

QCollator collatorDeOrden()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

} // namespace platform
