#pragma once

// The working state of one batch run, shared by the run's walk and the work on one image.

#include "engine/pipeline/DrawWatermark.h"
#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class OuputProgressPanel;

namespace qz {
class AttributedString;
} // namespace qz

struct DrawWatermark::RunState {
    // The watermark of the run (an empty map for none) and its items.
    QVariantMap wtk;
    QVariantList items;
    // The IPTC additions, changed in place by the pre-pass and the face step.
    QVariantMap *iptc = nullptr;
    OuputProgressPanel *panel = nullptr;

    // SHA-1 digest of an output bitmap's pixels -> path of the first input that had it.
    QHash<QString, QString> digests;
    QString outputFolder;      // absolute path of the output folder
    QString thumbnailFolder;   // absolute path of the thumbnail folder; empty for none
    QString backupFolder;
    QString watermarkName;
    QString prefix;
    QString suffix;
    QString outputExt;
    QStringList pattern;

    // The text kept across items and images.
    std::shared_ptr<qz::AttributedString> templateText;
    bool firstImage = true;
    bool enhancement = false;
    // The current image's metadata groups and the tag replacement of its texts.
    DrawWatermarkMetaDataSubstitution tags;
    // Set when the walk must end after the current record.
    bool stopWalk = false;
    // The IPTC keywords of the additions as the run found them (taken before the first face step);
    // every image's face keywords start again from them.
    QStringList baseKeywords;
    bool baseKeywordsTaken = false;
};
