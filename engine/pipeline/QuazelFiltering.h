#pragma once

// The input filter: which files of an input scan become input records. A filter is a snapshot of
// the settings' filtering group taken when it is made: the tests that are on, the size limits in
// bytes, the accepted type identifiers, and the texts the name, comment and keyword tests look for.
// It also carries the two date formatters every FileInfo of its scan uses.
//
//     auto filter = std::make_shared<QuazelFiltering>();     // on the main thread
//     filter->setTraceFilterTest(true);                       // optional, before the scan starts
//     // hand std::shared_ptr<const QuazelFiltering> to the scan operations
//
// Threading: a filter is made (and updateFilterSettings called) on the main thread; afterwards the
// scan's worker threads read it at the same time without a lock. It copies every setting it reads
// when it is made and never reads the settings object again on its own, so a settings change does
// not reach a running scan: the owner makes a new filter for the next scan.

#include "engine/pipeline/FileDateFormatter.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <atomic>

namespace qz {

class QuazelGBSettings;


class QuazelFiltering
{
public:
    // A snapshot of the shared settings object.
    QuazelFiltering();
    // A snapshot of the given settings object (which must outlive the calls of updateFilterSettings).
    explicit QuazelFiltering(const QuazelGBSettings *settings);
    QuazelFiltering(const QuazelFiltering &) = delete;
    QuazelFiltering &operator=(const QuazelFiltering &) = delete;

    // Takes the snapshot again from the settings object the filter was made with (main thread, and
    // only while no scan uses the filter).
    void updateFilterSettings();
    // Rebuilds the accepted types from the format switches of the snapshot.
    void setupImageTypes();

    // The tests. Each answers NO when the data it needs are missing.
    bool fileNameOK(const QString &fileName) const;
    bool fileSizeOK(quint64 size) const;
    bool commentOk(const QVariantMap &properties) const;
    bool containsInComment(const QString &text) const;
    bool keywordsOk(const QVariantMap &properties) const;
    bool containsInExifAux(const QString &keyword, const QVariantMap &group) const;
    bool containsInTIFF(const QString &keyword, const QVariantMap &group) const;
    bool containsInIPTC(const QString &keyword, const QVariantMap &group) const;

    // True when the type identifier conforms to one of the accepted types.
    bool acceptsType(const QString &type) const;

    // The settings' filter description with a tab as line prefix.
    QString copyDescriptionStr() const;
    // Diagnostic text for the scan's log.
    QString description() const;

    const FileDateFormatter &formatterDate() const { return m_formatterDate; }
    void setFormatterDate(const FileDateFormatter &formatter) { m_formatterDate = formatter; }
    const FileDateFormatter &formatterTime() const { return m_formatterTime; }
    void setFormatterTime(const FileDateFormatter &formatter) { m_formatterTime = formatter; }

    const QStringList &imageFileExtTypes() const { return m_imageFileExtTypes; }
    const QStringList &supportedFilteredTypes() const { return m_supportedFilteredTypes; }
    qint64 supportedFilteredTypesCnt() const { return m_supportedFilteredTypesCnt; }
    qint32 debugLevel() const { return m_debugLevel; }
    bool needsMetaData() const { return m_needsMetaData; }
    bool checkingName() const { return m_checkingName; }
    bool checkingFileSize() const { return m_checkingFileSize; }
    bool checkingKeywords() const { return m_checkingKeywords; }
    bool checkingComment() const { return m_checkingComment; }
    bool filterFilesOff() const { return m_filterFilesOff; }
    quint64 filterFileLarge() const { return m_filterFileLarge; }
    quint64 filterFileSmall() const { return m_filterFileSmall; }
    const QStringList &keywordList() const { return m_keywordList; }

    // The trace flag of the scan's and the filter's log lines; may be switched while a scan runs.
    bool traceFilterTest() const { return m_traceFilterTest.load(std::memory_order_relaxed); }
    void setTraceFilterTest(bool on) { m_traceFilterTest.store(on, std::memory_order_relaxed); }

    // There is no process-wide filter: always null.
    static QuazelFiltering *sharedInstance() { return nullptr; }

    // The type identifiers the image layer reads, made on first request and kept until released.
    static QStringList imageSourceCopyTypes();
    static void imageSourceCopyTypesRelease();

    // The property keys the keyword test searches in the TIFF, IPTC and EXIF auxiliary records.
    static const QStringList &coreImageTIFFTextKeys();
    static const QStringList &coreImageIPTCTextKeys();
    static const QStringList &coreImageExifAuxTextKeys();

private:
    void snapshot(const QuazelGBSettings &settings);

    QPointer<const QuazelGBSettings> m_settings;
    qint32 m_debugLevel = 0;
    std::atomic<bool> m_traceFilterTest{false};
    qint64 m_supportedFilteredTypesCnt = 0;
    QStringList m_TIFFkeys;
    QStringList m_IPTCkeys;
    QStringList m_ExifAuxkeys;
    FileDateFormatter m_formatterDate;
    FileDateFormatter m_formatterTime;
    quint64 m_filterFileLarge = 0;
    quint64 m_filterFileSmall = 0;
    bool m_needsMetaData = false;
    bool m_checkingKeywords = false;
    bool m_checkingComment = false;
    bool m_filterFilesOff = true;
    bool m_checkingFileSize = false;
    bool m_checkingName = false;
    QStringList m_keywordList;
    QStringList m_imageFileExtTypes;
    QStringList m_supportedFilteredTypes;

    // Copies of the settings the tests compare against.
    bool m_filterFilesOn = false;
    bool m_sizeLargeOn = false;
    bool m_sizeSmallerOn = false;
    QString m_fileNameText;
    QString m_commentsText;
    QString m_keywordsText;
    QString m_descriptionStr;
    struct Formats {
        bool raw = false, pict = false, jpeg = false, tiff = false, png = false, psd = false, gif = false,
             others = false;
    } m_formats;
};

} // namespace qz
