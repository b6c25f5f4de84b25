#pragma once

#include <QtGlobal>

// Rules of the send history.
class CHistoricosCtrl
{
public:
    // True when the batch is linked to at least one history entry. A failure is raised with
    // the source "CHistoricosCtrl.TieneHistoricos".
    bool TieneHistoricos(qint32 IdRemesa);
};
