#pragma once

// The image-information panel as the engine sees it: a batch run tells it which input it works on,
// with the open image source and the properties it read. The application's panel implements it
// and installs itself with setImageInfoPanelTarget(); without a panel (tests, command line, the
// preview plug-in) there is none and nothing is shown.

#include <QString>
#include <QVariantMap>

namespace qz {

class ImageSource;

class ImageInfoPanelTarget
{
public:
    virtual ~ImageInfoPanelTarget() = default;
    // Shows the file at `path` (an absolute path) unless it is the one already shown. `source` is
    // the caller's open source of that file (may be null); the panel reads it during the call only.
    virtual void setURL(const QString &path, const qz::ImageSource *source, const QVariantMap &metaData) = 0;
};

// The application's panel, or none (the default).
ImageInfoPanelTarget *imageInfoPanelTarget();
void setImageInfoPanelTarget(ImageInfoPanelTarget *panel);

} // namespace qz
