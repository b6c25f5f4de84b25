#pragma once

#include <QString>

// The program's numbered texts (10001-11357), built into the program from
// resources/strings/es.tsv. A missing number gives an empty text.
QString LoadResString(int number);

// The text of a four-digit code in the current language: the number is the language digit
// (gintIdioma, 1) followed by the code, so code 675 gives text 10675.
QString TextoIdioma(int code);
