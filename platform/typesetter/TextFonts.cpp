/*
 * Picks the QFont for a run of styled text: defaults stand in for a missing name or unusable size,
 * the font layer resolves the face, and bold or italic is added where that face lacks it. Results
 * are kept by name, size and traits, so runs that agree on these share one lookup.
 */
#include "platform/typesetter/TextFonts_p.h"

#include "platform/fonts/FontResolver.h"

#include <QImage>

#include <cmath>

namespace qz::typesetting {

QPaintDevice *layoutDevice()
{
    // 2835 dots per metre is 72 dots per inch.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    // The image is static, so the pointer stays valid after the call and is not the caller's to
    // delete.
    return &device;
}

double pointSizeOf(const TextAttributes &attributes)
{
    if (!attributes.font)
        return kDefaultFontSize;
    const double size = attributes.font->pointSize;
    return std::isfinite(size) && size > 0.0 ? size : kDefaultFontSize;
}

QFont FontResolver::fontFor(const TextAttributes &attributes)
{
    const QString name = attributes.font && !attributes.font->postScriptName.isEmpty()
                             ? attributes.font->postScriptName
                             : kDefaultFontName;
    const double size = pointSizeOf(attributes);
    // Seventeen significant digits keep any two different sizes apart; bold Helvetica at 12 gives
    // "Helvetica", "12" and "10" on three lines.
    const QString key = QStringLiteral("%1\n%2\n%3%4").arg(name).arg(size, 0, 'g', 17).arg(int(attributes.bold)).arg(int(attributes.italic));
    const auto cached = m_fonts.constFind(key);
    if (cached != m_fonts.cend())
        return *cached;

    const fonts::ResolvedFont resolved = fonts::resolveFont(name);
    QFont font = resolved.isValid() ? fonts::fontForFace(resolved.face, size) : QFont();
    if (!resolved.isValid())
        font.setPointSizeF(size);
    // A trait the named face lacks comes from the family's matching face.
    const bool addBold = attributes.bold && font.weight() < QFont::DemiBold;
    const bool addItalic = attributes.italic && !font.italic();
    if (addBold || addItalic) {
        // A style name left set would outrank weight and italic when Qt matches the font, and the
        // traits below would be ignored.
        font.setStyleName(QString());
        if (addBold)
            font.setWeight(QFont::Bold);
        if (addItalic)
            font.setItalic(true);
    }
    // Unhinted outlines and advances, as the platform's text engine lays text out.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    m_fonts.insert(key, font);
    return font;
}

} // namespace qz::typesetting
