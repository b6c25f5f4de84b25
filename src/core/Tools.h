#pragma once

#include <QString>

// Small text and number helpers shared by every subsystem.

// Every "," becomes "." (amounts read from the configuration files, exchange rates).
QString strComaAPunto(const QString& text);
