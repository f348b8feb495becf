/*
 * Generates the input images on disk and points the editors' hooks at the fake window's own
 * fields, so moving to the next image or asking for a batch run shows up directly in index and
 * runs.
 */
#include "EditorTestSupport.h"

#include "tests/support/TestFiles.h"

namespace qz::test {

FakeMainWindow::FakeMainWindow(const QStringList &names, const QStringList &colors, QSize size)
{
    m_ok = m_dir.isValid();
    for (qsizetype i = 0; m_ok && i < names.size(); ++i) {
        const QString path = m_dir.filePath(names.at(i) + QStringLiteral(".jpg"));
        m_ok = runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"),
                       {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                        QStringLiteral("xc:") + colors.at(i), path});
        paths << path;
    }
    editors::EditorMainWindowHooks hooks;
    hooks.currentImagePath = [this] { return paths.value(index); };
    hooks.imageIndex = [this] { return index; };
    hooks.currentImage = [this] { return index + 1; };
    hooks.totalImages = [this] { return qint64(paths.size()); };
    hooks.nextImputImage = [this] { index = (index + 1) % paths.size(); };
    // Adding the size before subtracting keeps the index from going negative: with three inputs,
    // index 0 gives (0 + 3 - 1) % 3 = 2.
    hooks.previousImputImage = [this] { index = (index + paths.size() - 1) % paths.size(); };
    hooks.startProcessingFrom = [this](qint64 first, qint64 last) { runs.append({first, last}); };
    // The hooks capture this, so the destructor must reinstate the previous set.
    m_previous = editors::setEditorMainWindowHooks(std::move(hooks));
}

} // namespace qz::test
