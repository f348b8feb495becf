// The application's colour-profile lists and its slide-show settings window.

#include "app/shell/ImageWatermarkApp.h"

#include "app/colourprofiles/Profile.h"
#include "app/slideshow/htmlOutputEditorWinCtrl.h"

namespace qz::shell {

// The application object keeps no copy of the list: each call asks Profile again.
QList<Profile> ImageWatermarkApp::RGBProfiles()
{
    return Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceRGB);
}

QList<Profile> ImageWatermarkApp::GrayProfiles()
{
    return Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceGray);
}

QList<Profile> ImageWatermarkApp::CMYKProfiles()
{
    return Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceCMYK);
}

// Hands over the owning pointer itself, not the window, so that showNew() can replace what it
// holds while the application remains the owner.
void ImageWatermarkApp::showHTMLOuptutEditor()
{
    htmlOutputEditorWinCtrl::showNew(m_htmlOutputEditor);
}

} // namespace qz::shell
