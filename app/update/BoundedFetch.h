#pragma once

// One GET in a local event loop, for the few places that wait for a small reply on the main thread
// (the update check). The loop keeps handling events; the wait ends at the time limit, and a reply
// larger than the cap is cut off as an error.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace qz::shell {

struct FetchResult {
    std::optional<QByteArray> data;   // the body, when the fetch succeeded
    QString error;                    // why it did not
};

FetchResult fetchBounded(const QUrl &url, int timeoutMs = 30000, qint64 maxBytes = 1024 * 1024);

// Whether an address from outside data may be fetched or opened: http and https only.
bool isWebAddress(const QUrl &url);

} // namespace qz::shell
