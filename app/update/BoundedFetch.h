#pragma once

// One GET in a local event loop, for the few places that wait for a small reply on the main thread
// (the update check). The loop keeps handling events; the wait ends within the limits (kFeedLimits
// of BoundedReply.h unless given), and a reply that does not arrive whole is an error.

#include "app/update/BoundedReply.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace qz::shell {

struct FetchResult {
    std::optional<QByteArray> data;   // the body, when the fetch succeeded
    QString error;                    // why it did not
};

FetchResult fetchBounded(const QUrl &url, const ReplyLimits &limits = kFeedLimits);

// Whether an address from outside data may be fetched or opened: http and https only.
bool isWebAddress(const QUrl &url);

} // namespace qz::shell
