#pragma once

// Starts the platform's system information tool. This platform has none, so the user is told
// that the information is not available (OK button, no icon, the program's title).
void MostrarInfoSistema();
