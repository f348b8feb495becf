// Writes the seed files of the binary vector fuzz corpus into the folder given:
//   make_vector_corpus tests/data/fuzz/bsvg

#include "tests/engine/drawing/vector/BsvgWriter.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace qz;

using namespace qz::test;

namespace {

// Answers false when the file cannot be opened or takes fewer bytes than given. Truncating lets a
// rerun replace a longer seed without leaving its old tail behind.
bool write(const QString &folder, const char *name, const QByteArray &bytes)
{
    QFile file(folder + u'/' + QString::fromUtf8(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Builds one stream in which three paths between them use move, line, curve, close, ellipse and
// rect. The transform field belongs to versions from 103 on, so 101 and 102 must leave it out, or
// the fields after it would be out of step. The three transforms are a translation, none at all
// and an identity.
QByteArray everyCommand(int version)
{
    BsvgWriter w;
    w.version(version).beginPath();
    if (version >= 103)
        w.transform(QTransform(1, 0, 0, 1, 2, 3));
    w.move({0, 0}).line({10, 0}).curve({10, 10}, {12, 2}, {12, 8}).close().endCommands()
        .endPath(QColor(255, 0, 0, 128), QColor(Qt::black), 1);
    w.beginPath();
    if (version >= 103)
        w.transform(std::nullopt);
    w.ellipse({2, 2, 6, 4}).endCommands().endPath(std::nullopt, QColor(Qt::blue), -1);
    w.beginPath();
    if (version >= 103)
        w.transform(QTransform());
    w.move({1, 1}).rect({4, 4, 3, 3}).endCommands().endPath(QColor(Qt::green), std::nullopt, 1024);
    w.trailer({0, 0, 16, 16}, true, QColor(Qt::white), QColor(Qt::black), 0.5f);
    return w.bytes();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_vector_corpus <folder>\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    // A folder that cannot be made shows up later as a failed open in write().
    QDir().mkpath(folder);
    BsvgWriter marker;
    marker.versionMarker(103.0f).beginPath().transform(std::nullopt).move({0, 0}).line({4, 4}).endCommands()
        .endPath(std::nullopt, std::nullopt, 1).trailer({0, 0, 4, 4});
    // The chain stops at the first failed write, so the seeds after it are not written and the
    // program ends with 1.
    const bool ok = write(folder, "stream-v101.bin", everyCommand(101))
        && write(folder, "stream-v105.bin", everyCommand(105))
        && write(folder, "stream-marker.bin", marker.bytes())
        && write(folder, "dpiz.bin", dpizBlock(everyCommand(104)))
        && write(folder, "container.bin", clipArtContainer(dpizBlock(everyCommand(104)), "Leaf.bsvg", true))
        && write(folder, "container-plain-payload.bin", clipArtContainer(everyCommand(102), "Plain.bsvg"));
    return ok ? 0 : 1;
}
