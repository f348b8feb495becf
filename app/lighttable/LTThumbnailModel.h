#pragma once

// The background strip's items: plain records {"path", "kind"} (the main window's input records
// and the built-in backgrounds) answered by a data source, with their thumbnails made off the main
// thread. A record serves as a browser item through OVKIKImageBrowserViewDS: the path is its
// representation and its identity, the file name its title and the "kind" its subtitle.
//
//     LTThumbnailModel model;
//     model.setDataSource(&strip);       // numberOfItemsInImageBrowser, imageBrowserItemAtIndex
//     model.reloadData();                // asks for the count again
//     view.setModel(&model);
//
// The count is read at each reload only, so that the rows stay what the view was told; the records
// themselves are asked for when they are shown. A thumbnail (upright by the file's orientation, at
// most kThumbnailPixelSize on its long side) is made on the light table's low-priority workers the
// first time its item is shown and kept by the item's identity across reloads; until it arrives
// the item has none. A file it cannot make one of has why instead (PictureRefusal.h), which the
// strip shows in the item's place and in its tool tip. Main thread only, except the workers,
// which read only their path.

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

namespace qz::lighttable {

// A record as a browser item.
struct OVKIKImageBrowserViewDS {
    // The representation of every record is a file path.
    static inline const QString kPathRepresentationType = QStringLiteral("IKImageBrowserPathRepresentationType");

    static QString imageRepresentationType(const QVariantMap &) { return kPathRepresentationType; }
    static QString imageRepresentation(const QVariantMap &record);
    static QString imageUID(const QVariantMap &record) { return imageRepresentation(record); }
    // The last component of the path.
    static QString imageTitle(const QVariantMap &record);
    // The record's "kind"; empty for a record without one.
    static QString imageSubtitle(const QVariantMap &record);
};

// What the strip's model asks of its owner.
class LTBrowserDataSource
{
public:
    virtual ~LTBrowserDataSource() = default;
    virtual qsizetype numberOfItemsInImageBrowser() = 0;
    // The record at the index; none when there is no record to show.
    virtual std::optional<QVariantMap> imageBrowserItemAtIndex(qsizetype index) = 0;
};

class LTThumbnailModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // QString: the record's identity (its path).
        UIDRole = Qt::UserRole + 1,
        // QString: the "kind"; empty when the record has none.
        SubtitleRole,
        // QImage: the thumbnail; null while it is being made or when the file cannot be read.
        ThumbnailRole,
        // QVariantMap: the record itself.
        RecordRole,
        // QString: why the file has no thumbnail, once that is known; empty otherwise.
        RefusalRole,
    };

    // The largest side of a thumbnail: the widest cell.
    static constexpr int kThumbnailPixelSize = 256;

    explicit LTThumbnailModel(QObject *parent = nullptr);
    ~LTThumbnailModel() override;

    // The source must outlive the model or be unset first.
    void setDataSource(LTBrowserDataSource *source);
    LTBrowserDataSource *dataSource() const { return m_source; }

    // Asks the source for the count again; the items are asked for again as they are shown.
    // Thumbnails already made are kept.
    void reloadData();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The thumbnail made for the identity (a null image while none is).
    QImage thumbnail(const QString &uid) const;

    // The thumbnail a worker makes of the file: upright, at most kThumbnailPixelSize on its long
    // side, never larger than the image; null when the file cannot be read, with why in `refusal`.
    // It waits for its bytes in the decode budget (budgetedThumbnail) and is given up when `gone`
    // turns true.
    static QImage makeThumbnail(const QString &path, const std::atomic_bool &gone, QString *refusal = nullptr);

signals:
    // A thumbnail arrived (its rows have been told through dataChanged as well).
    void thumbnailReady(const QString &uid);

private:
    // Starts the thumbnail of the record shown at the row, unless it is made or on its way.
    void requestThumbnail(const QString &uid, const QString &path, int row) const;
    void deliverThumbnail(const QString &uid, const QImage &image, const QString &refusal);

    LTBrowserDataSource *m_source = nullptr;
    int m_count = 0;
    // A thumbnail made, or why there is none.
    struct Made {
        QImage image;
        QString refusal;
    };
    // Made thumbnails by identity, their cost in kilobytes; a file that cannot be read keeps a
    // null image with its reason, so that it is not read again at every paint.
    mutable QCache<QString, Made> m_thumbnails;
    mutable QSet<QString> m_loading;
    // The rows that showed an identity whose thumbnail is on its way (forgotten at a reload).
    mutable QHash<QString, QSet<int>> m_waitingRows;
    // Set when the model goes away: workers not yet started then skip their file, and one waiting
    // for its bytes in the decode budget gives up.
    std::shared_ptr<std::atomic_bool> m_gone;
};

} // namespace qz::lighttable
