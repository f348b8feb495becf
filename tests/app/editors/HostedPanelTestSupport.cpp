/*
 * Turns a document into XML property-list text, has a separate Python process parse it with
 * plistlib, and brings types and values back as JSON, so the result does not rest on the program's
 * own plist reader. Failures are recorded in the running test and yield an empty view.
 */
#include "tests/app/editors/HostedPanelTestSupport.h"

#include "platform/plist/PropertyList.h"
#include "tests/support/TestFiles.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace qz::test {

PlistlibView readWithPlistlib(const QVariantMap &document)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.qzk4"));
    if (!writeFile(path, plist::toXml(document))) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    // Plain JSON would lose the types under test, so each value travels with its Python type name:
    // an integer 9 arrives as ['int', 9], true as ['bool', true]. An absent or empty item list is
    // replaced by one empty dictionary, which keeps items[0] valid.
    const ProcessResult read = runPython(QStringLiteral(
        "import datetime, json, plistlib, sys\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    d = plistlib.load(f)\n"
        "def typed(v):\n"
        "    if isinstance(v, bytes): return ['bytes', len(v)]\n"
        "    if isinstance(v, datetime.datetime): return ['datetime', v.isoformat()]\n"
        "    if isinstance(v, (list, dict)): return [type(v).__name__, None]\n"
        "    return [type(v).__name__, v]\n"
        "items = d.get('WatermarkItems') or [{}]\n"
        "print(json.dumps({'header': {k: typed(v) for k, v in d.items()},\n"
        "                  'item': {k: typed(v) for k, v in items[0].items()}}))\n"),
                                         {path});
    if (read.exitCode != 0) {
        ADD_FAILURE() << "plistlib cannot read the document: " << read.err.constData();
        return {};
    }
    const QJsonObject all = QJsonDocument::fromJson(read.out).object();
    return {all.value(QStringLiteral("header")).toObject(), all.value(QStringLiteral("item")).toObject()};
}

QVariantMap firstItemOf(const QVariantMap &document)
{
    const QVariantList items = document.value(QStringLiteral("WatermarkItems")).toList();
    return items.isEmpty() ? QVariantMap() : items.first().toMap();
}

} // namespace qz::test
