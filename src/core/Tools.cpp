#include "core/Tools.h"

QString strComaAPunto(const QString& text)
{
    QString result = text;
    return result.replace(u',', u'.');
}
