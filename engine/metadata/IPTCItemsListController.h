#pragma once

// The IPTC/XMP panel as code outside it sees it: the panel's current item list. The application's
// panel implements it and registers with qz::ApplicationObjects::setIptcCtrl; without a panel (the
// preview plug-in, headless runs) there is none.

#include "engine/metadata/IPTCItem.h"

#include <QList>

namespace qz {

class IPTCItemsListController
{
public:
    virtual ~IPTCItemsListController() = default;

    // The current item list, in the order the panel shows it.
    virtual QList<IPTCItem> IPTCItemsList() const = 0;
};

} // namespace qz
