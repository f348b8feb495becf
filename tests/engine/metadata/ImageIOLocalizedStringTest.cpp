// Display names of metadata keys from the program's name table.

#include "engine/metadata/ImageIOLocalizedString.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/core/Paths.h"
#include "platform/imageio/MetadataKeyTable_p.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace qz;

namespace {

// Keeps tests that point the name table at a folder of their own from affecting the others.
class ImagePropertyNames : public ::testing::Test
{
protected:
    // The folder is set for the whole process, so it is put back after each test, also when an
    // assertion ended that test early.
    void TearDown() override { qz::setImagePropertyNamesFolder(QString()); }
};

TEST_F(ImagePropertyNames, NameTheKeys)
{
    EXPECT_EQ(ImageIOLocalizedString(qz::kCGImagePropertyExifFNumber), QStringLiteral("F Number"));
    EXPECT_EQ(ImageIOLocalizedString(qz::kCGImagePropertyExifExposureTime), QStringLiteral("Exposure Time"));
    EXPECT_EQ(ImageIOLocalizedString(qz::kCGImagePropertyIPTCCity), QStringLiteral("City"));
    // A key the table does not know is returned unchanged, so a caller still has something to
    // show.
    EXPECT_EQ(ImageIOLocalizedString(QStringLiteral("No Such Key")), QStringLiteral("No Such Key"));
}

// Every key that the image layer reads or writes, and every key constant it declares, has a name
// of its own in the table.
TEST_F(ImagePropertyNames, CoverEveryKeyOfTheImageLayer)
{
    QStringList keys;
    for (const qz::imageio::KeyMapping &entry : qz::imageio::keyTable())
        keys.append(entry.key);
    for (const QString &record : qz::imageio::mappedRecords())
        keys.append(record);

    // The constants cannot be listed at run time, so the header is read as text and searched for
    // their definitions.
    const QString header =
        QString::fromUtf8(qz::test::readFile(QStringLiteral(QZ_SOURCE_DIR "/platform/imageio/ImagePropertyKeys.h")));
    ASSERT_FALSE(header.isEmpty());
    // The first group is the name of the constant, the second its literal, which may consist of
    // several adjacent quoted pieces.
    const QRegularExpression constant(
        QStringLiteral(R"(inline const QString (kCGImageProperty\w+)\s*=\s*QStringLiteral\(((?:"[^"]*"\s*)+)\))"));
    for (auto it = constant.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The constants that start like the color model key hold its possible values and need no
        // display name; the key itself does.
        if (match.captured(1).startsWith(QLatin1String("kCGImagePropertyColorModel")) &&
            match.captured(1) != QLatin1String("kCGImagePropertyColorModel"))
            continue; // values, not keys
        QString text = match.captured(2);
        // Joins adjacent pieces by removing the closing quote, the space and the next opening
        // quote: "ab" "cd" becomes "abcd". The next line then cuts off the outer quotes.
        text.remove(QRegularExpression(QStringLiteral(R"("\s*")")));
        keys.append(text.mid(1, text.size() - 2));
    }
    // Guards against a pattern that no longer fits the header, which would otherwise let the test
    // pass with few keys.
    ASSERT_GT(keys.size(), 200);
    keys.removeDuplicates();

    const QJsonObject table = QJsonDocument::fromJson(qz::test::readFile(
                                                          qz::paths::resourcesDir()
                                                          + QStringLiteral("/strings/ImagePropertyNames.json")))
                                  .object();
    ASSERT_FALSE(table.isEmpty());
    // Asks the table itself, because ImageIOLocalizedString answers an unknown key with the key
    // and so would hide a missing entry.
    for (const QString &key : std::as_const(keys)) {
        EXPECT_TRUE(table.value(key).isString()) << key.toStdString() << " has no entry";
        EXPECT_FALSE(ImageIOLocalizedString(key).isEmpty()) << key.toStdString();
    }
}

TEST_F(ImagePropertyNames, MissingTableGivesNoTextUntilItIsThere)
{
    const QString folder = qz::test::homePath() + QStringLiteral("/names");
    qz::setImagePropertyNamesFolder(folder);
    // A missing table gives a null text, which is different from a missing entry, where the key
    // comes back.
    EXPECT_TRUE(ImageIOLocalizedString(QStringLiteral("FNumber")).isNull());

    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/strings")));
    ASSERT_TRUE(qz::test::writeFile(folder + QStringLiteral("/strings/ImagePropertyNames.json"),
                                    R"({"FNumber": "Aperture", "Odd": 5})"));
    // The folder is not set again after the file is written, so this shows that a failed attempt
    // to load is not remembered.
    EXPECT_EQ(ImageIOLocalizedString(QStringLiteral("FNumber")), QStringLiteral("Aperture"));
    // An entry that is not a text counts as missing, and the key is returned.
    EXPECT_EQ(ImageIOLocalizedString(QStringLiteral("Odd")), QStringLiteral("Odd"));
}

TEST_F(ImagePropertyNames, DamagedTableGivesNoText)
{
    const QString folder = qz::test::homePath() + QStringLiteral("/damaged");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/strings")));
    ASSERT_TRUE(qz::test::writeFile(folder + QStringLiteral("/strings/ImagePropertyNames.json"), "{\"FNumber\": "));
    // Set after the file is written, so the first lookup already meets the JSON that breaks off.
    // It is treated like a missing table, not like one without entries.
    qz::setImagePropertyNamesFolder(folder);
    EXPECT_TRUE(ImageIOLocalizedString(QStringLiteral("FNumber")).isNull());
}

} // namespace
