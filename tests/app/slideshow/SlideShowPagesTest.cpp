// The slide-show settings object: its stored dictionary, the template folder, and the page builders
// driven with real tag values from a photograph (escaping, missing metadata, a failed write).

#include "app/slideshow/HTMLOuputObject.h"

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImageSource.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

using namespace qz;

using namespace qz::test;
using qz::shell::HTMLOuputObject;

namespace {

// The setting holds a path with a tilde, so it is expanded before any file call can use it.
// Callers append entry names directly, as in templatesFolder() + "SunsetMain.html", and so rely on
// the path ending in a slash.
QString templatesFolder()
{
    return qz::paths::expandTilde(HTMLOuputObject::QuazelSlideTemplatesPath());
}

// A stand-in xdg-open first on PATH that records every address it is given.
class RecordingOpener
{
public:
    // The old PATH is saved in the initialiser list, before the body puts the script's folder in
    // front of it.
    RecordingOpener()
        : m_oldPath(qgetenv("PATH"))
    {
        const QString script = m_folder.filePath(QStringLiteral("xdg-open"));
        // Each call appends its first argument as one line to the file "opened" beside the script.
        // The folder path is put in single quotes so that the shell takes it as one word.
        writeFile(script, QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(m_folder.path()).toUtf8());
        // Without the execute permission the PATH search would pass over the script and reach a
        // real xdg-open.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The old entries stay behind the new one, so the other tools a test starts, such as
        // exiftool and chromium, are still found.
        qputenv("PATH", m_folder.path().toUtf8() + ':' + m_oldPath);
    }
    // The destructor body runs before the members are destroyed, so PATH is restored while the
    // temporary folder still exists.
    ~RecordingOpener() { qputenv("PATH", m_oldPath); }

    // The file is read anew on each call, so a test can poll this while the script runs in another
    // process. Skipping empty parts keeps the newline after the last address from adding an empty
    // entry.
    QStringList opened() const
    {
        return QString::fromUtf8(readFile(m_folder.filePath(QStringLiteral("opened"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};

// Gives each test a tag renderer with fixed surroundings, a settings object and a scratch folder.
// GoogleTest builds a new fixture object per test, so the members start fresh, but the template
// folder lies outside them and is removed before and after each test.
class SlideShow : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base is set up first here and torn down last below, so the template folder is
        // handled only while the base's surroundings are in place.
        ShellFixture::SetUp();
        // Templates left behind by an aborted run would otherwise turn up in templateNames().
        EXPECT_TRUE(qz::test::removeTestFolder(templatesFolder()));
        // These four functions answer what the tags would otherwise ask of the surroundings, so
        // the expected texts do not depend on the machine or the day.
        tags.tagEnvironment.iptcEmbedded = [] { return false; };
        tags.tagEnvironment.renameCounterStart = [] { return qint64(1); };
        tags.tagEnvironment.ownCard = [] { return std::optional<qz::ContactCard>(); };
        // With this clock <Current Year> becomes "2026" and <Current Date> becomes "2026.03.07" in
        // the expected page.
        tags.tagEnvironment.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(15, 15)); };
    }
    void TearDown() override
    {
        EXPECT_TRUE(qz::test::removeTestFolder(templatesFolder()));
        ShellFixture::TearDown();
    }

    // Makes only the template folder itself, so a test that writes into a subfolder has to create
    // that first. A failed assertion leaves this helper but not the calling test, which goes on
    // with the failure recorded.
    static void writeTemplate(const QString &entry, const QString &text)
    {
        QDir().mkpath(templatesFolder());
        ASSERT_TRUE(writeFile(templatesFolder() + entry, text.toUtf8()));
    }

    // Loads the image's properties into the renderer the way a run does for each image.
    void loadImage(const QString &path)
    {
        QString error;
        const std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithFile(path, &error);
        // The pointer is dereferenced next, so a file that cannot be opened has to stop here, with
        // the reader's own message in the output.
        ASSERT_TRUE(source) << error.toStdString();
        // The properties have to be in place before the substitution values are loaded; in the
        // other order the tags would still describe the image before.
        tags.mMetadata = source->propertiesAtIndex(0);
        tags.loadMetaDataForTextSub(nullptr);
    }

    // Keeps the values of the image loaded last, so a test calls loadImage() again before it
    // builds the object for another photograph.
    DrawWatermarkMetaDataSubstitution tags;
    HTMLOuputObject slides;
    QTemporaryDir work;
};

// A small JPEG whose IPTC caption and city are markup, written by exiftool.
QString hostileJpeg(const QString &folder)
{
    // The ampersand and the space are deliberate: the path ends up in a src attribute, where the
    // ampersand has to be written as &amp;.
    const QString path = folder + QStringLiteral("/Tom & Jerry.jpg");
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, "JPG"));
    // The caption is a script that would change the page's title if a browser ran it, which makes
    // a missed escape visible in the browser test. The option -overwrite_original keeps exiftool
    // from leaving a backup copy beside the photograph.
    EXPECT_TRUE(runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"),
                        {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                         QStringLiteral("-IPTC:Caption-Abstract=<script>document.title='ran'</script>"),
                         QStringLiteral("-IPTC:City=<b>Lyon</b>"), QStringLiteral("-EXIF:FNumber=2.8"), path}));
    return path;
}

} // namespace

TEST_F(SlideShow, DefaultsAndStoredDictionary)
{
    HTMLOuputObject show;
    EXPECT_FALSE(show.slideName.has_value());
    EXPECT_EQ(show.htmlFooter, QStringLiteral("<a href='<url>'><url></a>"));

    // Without a chosen template six keys are stored, and "slideName" is not among them.
    show.htmlTitle = QStringLiteral("Trip");
    show.savePrefs();
    // Python reads the preference file here, so the check sees what reached the disk and not what
    // the program holds in memory.
    const QJsonObject stored = readPrefsWithPython().object().value(QStringLiteral("HTMLExport")).toObject();
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order.
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("htmlFooter"), QStringLiteral("htmlHeader"),
                                          QStringLiteral("htmlObjectCaption"), QStringLiteral("htmlObjectText"),
                                          QStringLiteral("htmlOutputFileName"), QStringLiteral("htmlTitle")}));
    EXPECT_EQ(stored.value(QStringLiteral("htmlTitle")).toString(), QStringLiteral("Trip"));
    // A fresh object supplies the default text, so the check holds when the default wording
    // changes.
    EXPECT_EQ(stored.value(QStringLiteral("htmlObjectText")).toString(), *HTMLOuputObject().htmlObjectText);
}

TEST_F(SlideShow, LoadingKeepsTextsAndIgnoresOtherKeysAndValues)
{
    // Mixes the cases in one dictionary: usable texts, a number where a text belongs, an empty
    // text and an unknown key.
    writePrefsWithPython(R"({"HTMLExport": {"slideName": "Sunset", "htmlTitle": 7, "htmlHeader": "",
                             "colour": "red", "htmlFooter": "<i>f</i>"}})");
    // The file was changed from outside, so the store is reset before the next load in order to
    // read the new contents.
    qz::PreferenceStore::application().reset();

    LogCapture log;
    HTMLOuputObject show;
    show.loadPrefs();
    EXPECT_EQ(show.slideName, QStringLiteral("Sunset"));
    EXPECT_EQ(show.htmlHeader, QString());       // an empty text is a value
    EXPECT_EQ(show.htmlFooter, QStringLiteral("<i>f</i>"));
    EXPECT_EQ(show.htmlTitle, QStringLiteral("By <me>"));   // not a text: the default stays
    EXPECT_TRUE(log.contains(QStringLiteral("loaded Prefs, details:")));
    // Both the key with a value of the wrong type and the unknown key have to be named in the log.
    EXPECT_TRUE(log.contains(QStringLiteral("htmlTitle")));
    EXPECT_TRUE(log.contains(QStringLiteral("colour")));

    // A value that is not a dictionary is not loaded at all.
    writePrefsWithPython(R"({"HTMLExport": "Sunset"})");
    qz::PreferenceStore::application().reset();
    HTMLOuputObject other;
    other.loadPrefs();
    EXPECT_FALSE(other.slideName.has_value());
}

TEST_F(SlideShow, TemplateNamesAndLoading)
{
    // Declared outside the inner block, so the beeps add up over the whole test: one after the
    // empty name, two after "Dawn".
    ScriptedInteraction user;
    {
        // No folder, then an empty one: no names; loading a template fails with its line and a beep.
        EXPECT_TRUE(HTMLOuputObject::templateNames().isEmpty());
        QDir().mkpath(templatesFolder());
        EXPECT_TRUE(HTMLOuputObject::templateNames().isEmpty());
        LogCapture log;
        HTMLOuputObject show;
        // The return value is the error text, so an empty one means success.
        EXPECT_FALSE(show.loadTempalte(QString()).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Loading Template: ")));
        EXPECT_EQ(user.beeps(), 1);
        EXPECT_FALSE(show.slideMain.has_value());
    }

    // The accented letter shows that the file is read back as UTF-8, the encoding writeTemplate()
    // uses.
    writeTemplate(QStringLiteral("SunsetMain.html"), QStringLiteral("main \u00e9"));
    writeTemplate(QStringLiteral("SunsetObject.html"), QStringLiteral("object"));
    // "Noon" has an object file but no main file, so it must not be offered as a template.
    writeTemplate(QStringLiteral("NoonObject.html"), QStringLiteral("lonely"));
    EXPECT_EQ(HTMLOuputObject::templateNames(), QStringList{QStringLiteral("Sunset")});

    HTMLOuputObject show;
    EXPECT_TRUE(show.loadTempalte(QStringLiteral("Sunset")).isEmpty());
    EXPECT_EQ(show.slideName, QStringLiteral("Sunset"));
    EXPECT_EQ(show.slideMain, QStringLiteral("main \u00e9"));
    EXPECT_EQ(show.slideObject, QStringLiteral("object"));

    // Only the object file is missing: the main text is read, the error is the object's.
    writeTemplate(QStringLiteral("DawnMain.html"), QStringLiteral("dawn"));
    LogCapture log;
    EXPECT_FALSE(show.loadTempalte(QStringLiteral("Dawn")).isEmpty());
    // The failed load has already replaced "main é" with "dawn", so a caller cannot take a failure
    // to mean that the object is unchanged.
    EXPECT_EQ(show.slideMain, QStringLiteral("dawn"));
    EXPECT_TRUE(log.contains(QStringLiteral("DawnObject.html, Error: ")));
    EXPECT_EQ(user.beeps(), 2);

    // A name from the preferences cannot leave the template folder.
    EXPECT_FALSE(HTMLOuputObject::mainTemplatePath(QStringLiteral("../../secret")).contains(QStringLiteral("../")));
}

TEST_F(SlideShow, MainTemplateTagsAndEscaping)
{
    HTMLOuputObject show;
    // The tags are written in differing case on purpose, since they are matched without regard to
    // it.
    show.slideMain = QStringLiteral("<title>[slide:title]</title><h1>[SLIDE:HEADER]</h1>[slide:objects]|"
                                    "[SLIDE:Objects]<p>[Slide:Footer]</p>");
    // No image has been loaded, so only tags that need no photograph, such as the date, have a
    // value here.
    tags.loadMetaDataForTextSub(nullptr);
    // The title is escaped as a whole, so its "<b>" becomes "&lt;b&gt;", while the header keeps
    // its own markup and has only its tags replaced. The missing footer leaves an empty paragraph,
    // and the placeholder for the objects stays in the page.
    show.slideApplyToMainTempalteTitle(QStringLiteral("Tom & <b>Jerry</b> <Current Year>"),
                                       QStringLiteral("<i>Shot</i> <Current Date>, <b>"), std::nullopt, tags);
    EXPECT_EQ(*show.slideMain, QStringLiteral("<title>Tom &amp; &lt;b&gt;Jerry&lt;/b&gt; 2026</title>"
                                              "<h1><i>Shot</i> 2026.03.07, <b></h1>[slide:objects]|"
                                              "[SLIDE:Objects]<p></p>"));
    // The list of objects is now an empty text and no longer unset.
    EXPECT_EQ(show.slideShowObjects, QString());
}

TEST_F(SlideShow, ObjectsTakeThePhotosValuesAsText)
{
    const QString photo = hostileJpeg(work.path());
    slides.slideMain = QStringLiteral("[SLIDE:Objects]");
    slides.slideObject = QStringLiteral("<figure><img src=\"[SLIDE:ImagePath]\"><figcaption>[slide:caption]"
                                        "</figcaption><div>[Slide:ObjectText]</div></figure>");
    slides.htmlObjectCaption = QStringLiteral("<Caption/Abstract>");
    // The markup around the tags belongs to the setting and has to survive; only the values put in
    // for the tags are escaped.
    slides.htmlObjectText = QStringLiteral("<em>City:</em> <City> f/<FNumber>");
    // Called before the first object so that slideShowObjects holds a text, which is dereferenced
    // below.
    slides.slideApplyToMainTempalteTitle(QString(), QString(), QString(), tags);

    loadImage(photo);
    slides.makeHtmlObject(photo, nullptr, tags);
    // A copy, so that the second call can be shown to add after the first object without changing
    // it.
    const QString object = *slides.slideShowObjects;
    EXPECT_TRUE(object.contains(QStringLiteral("src=\"%1/Tom &amp; Jerry.jpg\"").arg(work.path())))
        << object.toStdString();
    // The apostrophe may come out as an entity or as itself, since both show as the same text.
    EXPECT_TRUE(object.contains(QStringLiteral("<figcaption>&lt;script&gt;document.title=&#x27;ran&#x27;"
                                               "&lt;/script&gt;</figcaption>"))
                || object.contains(QStringLiteral("<figcaption>&lt;script&gt;document.title='ran'&lt;/script&gt;"
                                                  "</figcaption>")))
        << object.toStdString();
    EXPECT_TRUE(object.contains(QStringLiteral("<div><em>City:</em> &lt;b&gt;Lyon&lt;/b&gt; f/2.8</div>")))
        << object.toStdString();

    // The caption and text set for the run win over the stored ones.
    slides.slideObjectCaption = QStringLiteral("run caption");
    slides.makeHtmlObject(photo, nullptr, tags);
    EXPECT_TRUE(slides.slideShowObjects->endsWith(QStringLiteral("</figure>")));
    EXPECT_TRUE(slides.slideShowObjects->contains(QStringLiteral("<figcaption>run caption</figcaption>")));
    EXPECT_TRUE(slides.slideShowObjects->startsWith(object));

    // An image without metadata gets an empty object text.
    const QString plain = work.filePath(QStringLiteral("plain.png"));
    QImage(8, 8, QImage::Format_RGB32).save(plain, "PNG");
    loadImage(plain);
    // Emptied so that the objects of the photograph cannot satisfy the check for the plain image.
    slides.slideShowObjects = QString();
    slides.makeHtmlObject(plain, nullptr, tags);
    // The whole text is dropped, including its fixed parts: neither the "City:" label nor the "f/"
    // is left over.
    EXPECT_TRUE(slides.slideShowObjects->contains(QStringLiteral("<div></div>"))) << slides.slideShowObjects->toStdString();

    // Without both templates nothing is added.
    HTMLOuputObject bare;
    bare.slideMain = QStringLiteral("m");
    bare.makeHtmlObject(plain, nullptr, tags);
    EXPECT_FALSE(bare.slideShowObjects.has_value());
}

TEST_F(SlideShow, WrittenPageShowsMarkupAsTextInABrowser)
{
    ASSERT_TRUE(requireTool(QStringLiteral("chromium"), QStringLiteral("chromium")));
    // Has to exist before the first save, so that no real browser is started by the page being
    // opened.
    RecordingOpener opener;
    ScriptedInteraction user;
    writeTemplate(QStringLiteral("SunsetMain.html"),
                  QStringLiteral("<html><head><title>[SLIDE:Title]</title></head><body>[SLIDE:Objects]</body></html>"));
    writeTemplate(QStringLiteral("SunsetObject.html"), QStringLiteral("<p id=\"c\">[SLIDE:Caption]</p>"));
    // writeTemplate() does not create subfolders, so the one for the style sheet is made here.
    QDir().mkpath(templatesFolder() + QStringLiteral("SunsetResources/css"));
    writeTemplate(QStringLiteral("SunsetResources/css/show.css"), QStringLiteral("p{}"));

    const QString photo = hostileJpeg(work.path());
    HTMLOuputObject show;
    ASSERT_TRUE(show.loadTempalte(QStringLiteral("Sunset")).isEmpty());
    show.htmlObjectCaption = QStringLiteral("<Caption/Abstract>");
    show.slideApplyToMainTempalteTitle(QStringLiteral("Safe"), QString(), QString(), tags);
    loadImage(photo);
    show.makeHtmlObject(photo, nullptr, tags);

    // A folder standing at the page's path: the write fails, nothing is opened.
    const QString blocked = work.filePath(QStringLiteral("blocked"));
    // A folder cannot be opened for writing as a file, so this fails whatever the user's
    // permissions are.
    QDir().mkpath(blocked + QStringLiteral("/slideshow.html"));
    LogCapture log;
    EXPECT_FALSE(show.saveHTMLtoFile(blocked));
    EXPECT_TRUE(log.contains(QStringLiteral("slide show saving error: ")));
    EXPECT_GE(user.beeps(), 1);

    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // The same object is saved again, so the failed attempt must not have used up the page.
    ASSERT_TRUE(show.saveHTMLtoFile(out));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/SunsetResources/css/show.css")));
    // The opener saw only the page that was written.
    ASSERT_TRUE(waitUntil([&] { return !opener.opened().isEmpty(); }));
    // The condition never holds, so this simply waits out the limit and gives an unwanted second
    // opening time to be recorded.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(opener.opened(), QStringList{QUrl::fromLocalFile(out + QStringLiteral("/slideshow.html")).toString()});

    // A profile in the scratch folder keeps the run apart from the user's own browser data.
    const QString profile = work.filePath(QStringLiteral("chromium-profile"));
    const ProcessResult browser = runProgram(
        QStringLiteral("chromium"),
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--no-first-run"), QStringLiteral("--password-store=basic"),
         QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--dump-dom"),
         QUrl::fromLocalFile(out + QStringLiteral("/slideshow.html")).toString()},
        QByteArray(), 90000);
    ASSERT_EQ(browser.exitCode, 0) << browser.err.toStdString();
    const QString dom = QString::fromUtf8(browser.out);
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>Safe</title>"))) << dom.toStdString();
    // The browser prints the document it built, after scripts have had their chance, so an escaped
    // caption is still text here and the title above is still "Safe".
    EXPECT_TRUE(dom.contains(QStringLiteral("<p id=\"c\">&lt;script&gt;document.title='ran'&lt;/script&gt;</p>")))
        << dom.toStdString();
}

TEST_F(SlideShow, DefaultObjectTextOnCameraFiles)
{
    struct Case {
        const char *file;
        const char *text;
    };
    // The texts come from the default htmlObjectText, which this test leaves alone. Its "&#402;"
    // has to reach the page as an entity, while the numbers come from each photograph.
    const Case cases[] = {
        {"Apple.jpg", "&#402;/1.8 at 1/20 Sec. 28mm."},
        {"Casio2.jpg", "&#402;/3.9 at 1/80 Sec. 74mm."},
        {"NikonD70.jpg", "&#402;/5 at 1/60 Sec. 84mm."},
    };
    slides.slideMain = QStringLiteral("[SLIDE:Objects]");
    slides.slideObject = QStringLiteral("<p>[SLIDE:ObjectText]</p>");
    for (const Case &c : cases) {
        const QString path = dataPath(QStringLiteral("camera-metadata/") + QLatin1String(c.file));
        loadImage(path);
        // Each object is added to what is there, so without this the second case would also
        // contain the first. It also gives the value a text, as no main template has been applied
        // here.
        slides.slideShowObjects = QString();
        slides.makeHtmlObject(path, nullptr, tags);
        EXPECT_EQ(slides.slideShowObjects, QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(c.text))) << c.file;
    }
}
