#pragma once

#include <QString>

// INI files read and written the way the Windows profile functions do it
// (GetPrivateProfileString / WritePrivateProfileString). Files are Windows-1252; lines may end
// in CR LF, LF or CR, and a last line without an end is read.
//
// Reading: section and key match without regard to case, the first match wins, blanks around
// the key and the value are dropped, one pair of enclosing double quotes is removed, and the
// value is cut to bufferSize - 1 characters. A missing file, section or key gives the default.
//
// Writing replaces the key's line in place, else adds the key at the end of its section, else
// adds the section at the end of the file (creating the file). Every other line, comment and
// byte is kept. The file is replaced whole, so a failed write leaves the old file.
class IniFile
{
public:
    static constexpr int kDefaultBufferSize = 255;

    static QString read(const QString& path, const QString& section, const QString& key,
                        const QString& defaultValue = {}, int bufferSize = kDefaultBufferSize);

    // False when the file cannot be written.
    static bool write(const QString& path, const QString& section, const QString& key, const QString& value);
};
