// The effect set-up and the frame-and-background box of the drawer base.

#include "engine/drawing/objectDraw.h"

#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawingLog.h"
#include "platform/core/Paths.h"
#include "platform/filters/HeightFieldFilter.h"
#include "platform/filters/ShadedMaterialFilter.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

#include <QFileInfo>

#include <cmath>

namespace qz {

namespace {

constexpr double kHeightFieldRadius = 12.0;
constexpr double kShadingScale = 60.0;

// The name and type are joined with a dot to form the file name, so the type must be the file's
// literal extension; "jpeg" and "jpg" are not interchangeable here.
struct TextureResource {
    const char *name;
    const char *type;
};

// The texture image of each textured effect, from effect 7 on.
constexpr TextureResource kTextures[] = {
    {"CopperTexture", "jpeg"}, {"SilverTexture", "jpeg"}, {"GoldTexture", "jpeg"}, {"marbleBlack", "gif"},
    {"marbleRed", "gif"},      {"marbleGreen", "gif"},    {"marbleBlue", "gif"},  {"Water2Texture", "jpeg"},
    {"Purple", "png"},         {"Yellow", "png"},         {"Pink", "jpg"},        {"Red", "png"},
    {"Green", "png"},          {"Blue", "png"},
};
// Tried when an effect's own file is missing. Effect 9 already names this file, so for that effect
// the second lookup repeats the first.
constexpr TextureResource kFallbackTexture{"GoldTexture", "jpeg"};

// Answers an empty string both when there is no resources folder and when the file does not exist,
// so callers need to test only for empty.
QString resourcePath(const TextureResource &texture)
{
    const QString folder = qz::paths::resourcesDir();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QStringLiteral("/textures/") + QLatin1String(texture.name) + QLatin1Char('.')
                         + QLatin1String(texture.type);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

QString objectDraw::texturePathForEffect(quint64 effect)
{
    if (!isTexturedEffect(effect))
        return QString();
    // The table starts at effect 7 and has 14 entries, so isTexturedEffect must accept nothing
    // outside 7 to 20, or this index leaves the array. Effect 9, for example, gives index 2,
    // GoldTexture.
    const QString own = resourcePath(kTextures[effect - 7]);
    return own.isEmpty() ? resourcePath(kFallbackTexture) : own;
}

// For a textured effect this must run before drawFrameAndBackground, because it creates the two
// filters without which texturedBoxImage answers a null image.
void objectDraw::setupWaterMarkEffect(qz::CgContext *context, quint64 effect)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return;
    }
    DrawWatermarkEffects::setBlendMode(context, m_blendMode);
    context->setTextDrawingMode(effect == 4 ? qz::CgTextDrawingMode::FillStroke : qz::CgTextDrawingMode::Fill);
    if (!isTexturedEffect(effect))
        return;

    // The texture is looked up and read again on every call; only the filters persist.
    QImage texture;
    const QString path = texturePathForEffect(effect);
    if (!path.isEmpty())
        texture = QImage(path);
    if (texture.isNull()) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
            << QStringLiteral("Texture of effect %1 not loaded: '%2'").arg(effect).arg(path);
    }

    if (!m_heightFieldFilter) {
        m_heightFieldFilter = std::make_unique<qz::HeightFieldFilter>();
        m_heightFieldFilter->setInputRadius(kHeightFieldRadius);
    }
    // The shading filter is created only once a texture has loaded, so until then its absence
    // marks the textured box as not drawable. A filter that already exists is handed the image of
    // this call, even a null one.
    if (!m_shadedFilter && !texture.isNull()) {
        m_shadedFilter = std::make_unique<qz::ShadedMaterialFilter>();
        m_shadedFilter->setInputShadingImage(texture);
        m_shadedFilter->setInputScale(kShadingScale);
    } else if (m_shadedFilter) {
        m_shadedFilter->setInputShadingImage(texture);
    }
}

namespace {

// Fills with the alpha the caller has set on the context and strokes with the opacity passed in.
// It leaves alpha, colours and line width changed, so the caller must save and restore the state.
void drawPlainBox(qz::CgContext *context, const QRectF &r, double cornerRadius, const QColor &bgColor,
                  const QColor &borderColor, double frameThickness, double opacity)
{
    context->setLineWidth(1);
    context->beginPath();
    DrawWatermarkEffects::addRoundedRectToPath(context, r, float(cornerRadius), float(cornerRadius));
    const double backgroundAlpha = qz::CgColor::components(bgColor)[3];
    context->setFillColor(bgColor);
    if (frameThickness != 0.0) {
        context->setLineWidth(frameThickness);
        context->setStrokeColor(borderColor);
        // Filling uses up the current path, so the outline is copied first and added again for the
        // stroke.
        const qz::CgPath frame = context->copyPath();
        if (backgroundAlpha != 0.0)
            context->fillPath();
        // Set only after the fill, so that the opacity affects the frame and not the background.
        context->setAlpha(opacity);
        context->beginPath();
        context->addPath(frame);
        context->strokePath();
    } else if (backgroundAlpha != 0.0) {
        context->fillPath();
    }
}

} // namespace

// Although const, this changes the inputs of the shared filters. The layer size is rounded up, so
// a box 100.2 wide gets 101 pixels and its right edge is not cut off.
QImage objectDraw::texturedBoxImage(const QRectF &r) const
{
    if (!m_heightFieldFilter || !m_shadedFilter)
        return QImage();
    // The mask: a light-grey box with a white rim as wide as the frame, on an offscreen layer that
    // covers r.
    auto layer = qz::CgContext::createBitmap(int(std::ceil(r.width())), int(std::ceil(r.height())));
    if (!layer)
        return QImage();
    // Moves the corner of r to the layer's origin: with r.x() at 20, a point at x = 20 lands on 0.
    layer->translateCTM(-r.x(), -r.y());
    layer->setAlpha(m_bgTrans);
    layer->setRGBStrokeColor(1, 1, 1, 1);
    layer->setRGBFillColor(0.9, 0.9, 0.9, 1);
    layer->setLineCap(qz::CgLineCap::Round);
    layer->setLineWidth(m_frameThickness);
    layer->beginPath();
    DrawWatermarkEffects::addRoundedRectToPath(layer.get(), r, float(m_cornerRadius), float(m_cornerRadius));
    layer->fillPath();
    // The path is built a second time because the fill above has used up the first one.
    DrawWatermarkEffects::addRoundedRectToPath(layer.get(), r, float(m_cornerRadius), float(m_cornerRadius));
    layer->strokePath();

    // The order matters: the mask goes through the height field filter, and that result is the
    // relief which the shading filter covers with the texture.
    m_heightFieldFilter->setInputImage(layer->makeImage());
    m_shadedFilter->setInputImage(m_heightFieldFilter->outputImage());
    return m_shadedFilter->outputImage();
}

// Draws the textured relief or the plain box into m_boarderRect. If the relief cannot be made, it
// logs and draws nothing; there is no fall back to the plain box.
void objectDraw::drawFrameAndBackground(qz::CgContext *context)
{
    if (!context)
        return;
    const QRectF r = m_boarderRect;
    if (r.width() == 0.0 && r.height() == 0.0)
        return;
    context->saveGState();
    // This alpha serves the fill of the plain box. The textured branch replaces it with m_opacity,
    // as m_bgTrans has already gone into the mask.
    context->setAlpha(m_bgTrans);
    if (isTexturedEffect(m_effect)) {
        const QImage relief = texturedBoxImage(r);
        if (!relief.isNull()) {
            context->setAlpha(m_opacity);
            context->drawImage(r, relief);
        } else {
            QZ_LOG(lcDrawing) << QStringLiteral("\n\nno cgImage ...\n");
        }
    } else {
        drawPlainBox(context, r, m_cornerRadius, m_bgColor, m_borderColor, m_frameThickness, m_opacity);
    }
    context->restoreGState();
}

} // namespace qz
