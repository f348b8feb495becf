#pragma once

// The three default watermarks: a copyright line with the camera model, a centred copyright line and
// a block of photo information. Each has a fixed identifier, so adding them again (at a preference
// load or a reset) never duplicates one; a user who deleted one gets it back the next time.
// Stateless.

#include <QString>
#include <QVariantMap>

namespace qz {

inline const QString kDefaultWmkCameraModelID = QStringLiteral("D3011446-A171-473D-8A5F-D5708B1F3E46");
inline const QString kDefaultWmkCopyrightCenteredID = QStringLiteral("4C91FEE2-F739-427A-B7D4-891BE1E05B88");
inline const QString kDefaultWmkPhotoInfoID = QStringLiteral("10C27D39-7492-467A-B858-1626CFAAE599");

class wmkDemoCreate
{
public:
    wmkDemoCreate() = delete;

    // Appends to the shared settings' watermark list each default watermark whose identifier the
    // list does not hold, in the order camera model, centred copyright, photo information, each
    // through the load-side clean-up as any document entering the list. Adds nothing while the
    // application has no watermark-list controller. Nothing is saved here.
    static void addDefaultWatermarksForce();

    // New default items at a location 0 to 8.
    static QVariantMap makeCameraModel(quint32 location);
    static QVariantMap makeCopyrightSettings(quint32 location);
    static QVariantMap makePhotoInfoSettings(quint32 location);

    // The text of a default item with its font and colours.
    static void setupText(const QString &text, QVariantMap &item);
    // The attributes every default item shares.
    static void addDemoDefaultAttributes(QVariantMap &item);
};

} // namespace qz
