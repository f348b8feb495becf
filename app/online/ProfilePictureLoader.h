#pragma once

// Fetches the signed-in user's picture for the sign-in sheet. Only "https" addresses with a host
// are fetched, through the online services' network access (certificates checked), within the
// bounds of a file's transfer and a cap of maxBytes; a picture that does not arrive whole is not
// shown. The bytes are decoded by the image layer. A later load or
// clear supersedes a fetch still under way, so an old reply never replaces a newer picture.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkReply;

namespace qz::online {

class ProfilePictureLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;

    using Handler = std::function<void(const QImage &)>;
    explicit ProfilePictureLoader(Handler onPicture, QObject *parent = nullptr);
    ~ProfilePictureLoader() override;

    // Whether the address may be fetched at all.
    static bool isFetchable(const QUrl &url);
    // Starts fetching; answers false (nothing fetched) for an address that may not be fetched.
    bool load(const QUrl &url);
    // Abandons a fetch under way.
    void cancel();

private:
    void finished(QNetworkReply *reply);

    Handler m_onPicture;
    QPointer<QNetworkReply> m_reply;
};

} // namespace qz::online
