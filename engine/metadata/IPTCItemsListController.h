#pragma once

// The IPTC/XMP panel as code outside it sees it: the panel's current item list and its storage. The application's
// panel implements it and registers with qz::ApplicationObjects::setIptcCtrl; without a panel (the
// preview plug-in, headless runs) there is none.

#include "engine/metadata/IPTCItem.h"

#include <QList>
#include <QString>

namespace qz {

class IPTCItemsListController
{
public:
    virtual ~IPTCItemsListController() = default;

    // The current item list, in the order the panel shows it.
    virtual QList<IPTCItem> IPTCItemsList() const = 0;

    // Loads the list saved under the preference "IPTCItemsList" (the default list when none is
    // saved) into the panel.
    virtual void loadIPTCList() = 0;
    // Ends editing in the panel and stores its list under "IPTCItemsList", synchronised at once.
    virtual void saveIPTC() = 0;
    // The panel starts observing its settings key.
    virtual void startObserving() = 0;
    // Replaces the list by the items of an IPTC/XMP set file (a property-list array); false, with
    // the list kept, when the file holds none. A panel without set files answers false.
    [[nodiscard]] virtual bool loadqzlkMetaSet(const QString &path)
    {
        Q_UNUSED(path)
        return false;
    }
};

} // namespace qz
