#include "platform/fonts/FontSubstitutes.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace qz::fonts {

using namespace Qt::StringLiterals;

namespace {

// Full PostScript names of the four faces, kept whole because fonts spell their styles differently
// ("Oblique", "BdIta", or no suffix for the regular face).
struct StyleSet {
    QString regular;
    QString bold;
    QString italic;
    QString boldItalic;

    const QString &pick(bool isBold, bool isItalic) const
    {
        if (isBold)
            return isItalic ? boldItalic : bold;
        return isItalic ? italic : regular;
    }
};

// The prefix carries its own hyphen: "P052-" and "Roman" give "P052-Roman".
StyleSet fourStyles(const QString &prefix, const QString &regular, const QString &bold, const QString &italic,
                    const QString &boldItalic)
{
    return {prefix + regular, prefix + bold, prefix + italic, prefix + boldItalic};
}

// For fonts with a single face: bold and italic requests get that same face.
StyleSet oneFace(const QString &name)
{
    return {name, name, name, name};
}

struct Row {
    QStringList macFamilies;      // as the Mac spells them in PostScript and full names
    QList<StyleSet> standIns;     // best first
};

const QList<Row> &table()
{
    // The sets and rows are built once, on the first call. substituteNames keeps a pointer to a
    // row while it searches, which holds because the list is static and const.
    static const StyleSet nimbusSans = fourStyles(u"NimbusSans-"_s, u"Regular"_s, u"Bold"_s, u"Italic"_s, u"BoldItalic"_s);
    static const StyleSet nimbusSansNarrow =
        fourStyles(u"NimbusSansNarrow-"_s, u"Regular"_s, u"Bold"_s, u"Oblique"_s, u"BoldOblique"_s);
    static const StyleSet nimbusRoman = fourStyles(u"NimbusRoman-"_s, u"Regular"_s, u"Bold"_s, u"Italic"_s, u"BoldItalic"_s);
    static const StyleSet nimbusMono = fourStyles(u"NimbusMonoPS-"_s, u"Regular"_s, u"Bold"_s, u"Italic"_s, u"BoldItalic"_s);
    static const StyleSet p052 = fourStyles(u"P052-"_s, u"Roman"_s, u"Bold"_s, u"Italic"_s, u"BoldItalic"_s);
    static const StyleSet c059 = fourStyles(u"C059-"_s, u"Roman"_s, u"Bold"_s, u"Italic"_s, u"BdIta"_s);
    static const StyleSet bookman = fourStyles(u"URWBookman-"_s, u"Light"_s, u"Demi"_s, u"LightItalic"_s, u"DemiItalic"_s);
    static const StyleSet gothic = fourStyles(u"URWGothic-"_s, u"Book"_s, u"Demi"_s, u"BookOblique"_s, u"DemiOblique"_s);
    static const StyleSet liberationSans =
        {u"LiberationSans"_s, u"LiberationSans-Bold"_s, u"LiberationSans-Italic"_s, u"LiberationSans-BoldItalic"_s};
    static const StyleSet liberationSerif =
        {u"LiberationSerif"_s, u"LiberationSerif-Bold"_s, u"LiberationSerif-Italic"_s, u"LiberationSerif-BoldItalic"_s};
    static const StyleSet liberationMono =
        {u"LiberationMono"_s, u"LiberationMono-Bold"_s, u"LiberationMono-Italic"_s, u"LiberationMono-BoldItalic"_s};
    static const StyleSet dejaVuSansMono =
        {u"DejaVuSansMono"_s, u"DejaVuSansMono-Bold"_s, u"DejaVuSansMono-Oblique"_s, u"DejaVuSansMono-BoldOblique"_s};

    // Row order does not decide a match, since the longest family wins. The order of the sets
    // inside a row does matter, as it becomes the order of the returned names.
    static const QList<Row> rows = {
        {{u"Helvetica"_s, u"HelveticaNeue"_s}, {nimbusSans, liberationSans}},
        {{u"Helvetica-Narrow"_s, u"ArialNarrow"_s}, {nimbusSansNarrow}},
        {{u"Arial"_s, u"ArialMT"_s}, {liberationSans, nimbusSans}},
        {{u"Times"_s}, {nimbusRoman, liberationSerif}},
        {{u"TimesNewRoman"_s, u"TimesNewRomanPS"_s}, {liberationSerif, nimbusRoman}},
        {{u"Courier"_s}, {nimbusMono, liberationMono}},
        {{u"CourierNew"_s, u"CourierNewPS"_s}, {liberationMono, nimbusMono}},
        {{u"Palatino"_s, u"PalatinoLinotype"_s, u"BookAntiqua"_s}, {p052}},
        {{u"NewCenturySchlbk"_s, u"CenturySchoolbook"_s}, {c059}},
        {{u"Bookman"_s, u"BookmanOldStyle"_s}, {bookman}},
        {{u"AvantGarde"_s, u"ITCAvantGardeGothic"_s}, {gothic}},
        {{u"ZapfChancery"_s, u"Apple Chancery"_s}, {oneFace(u"Z003-MediumItalic"_s)}},
        {{u"Symbol"_s}, {oneFace(u"StandardSymbolsPS"_s)}},
        {{u"ZapfDingbats"_s}, {oneFace(u"D050000L"_s)}},
        // Menlo is drawn from DejaVu Sans Mono.
        {{u"Menlo"_s}, {dejaVuSansMono}},
    };
    return rows;
}

const StyleSet &lastResort()
{
    static const StyleSet dejaVuSans =
        {u"DejaVuSans"_s, u"DejaVuSans-Bold"_s, u"DejaVuSans-Oblique"_s, u"DejaVuSans-BoldOblique"_s};
    return dejaVuSans;
}

QString normalized(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Dropping hyphens and underscores as well as blanks makes "Helvetica-Bold", "Helvetica
        // Bold" and "helvetica_bold" the same key, "helveticabold".
        if (c != u' ' && c != u'-' && c != u'_')
            out.append(c.toLower());
    }
    return out;
}

struct Style {
    bool bold = false;
    bool italic = false;
};

// The style that the rest of a name spells, when it is made of style words only ("bolditalicmt").
std::optional<Style> styleOf(QStringView rest)
{
    struct Word {
        QStringView text;
        bool bold;
        bool italic;
    };
    // Where one word begins another, the longer one comes first.
    static constexpr Word words[] = {
        {u"extrabold", true, false}, {u"ultrabold", true, false}, {u"demibold", true, false},
        {u"semibold", true, false},  {u"oblique", false, true},   {u"regular", false, false},
        {u"italic", false, true},    {u"medium", false, false},   {u"normal", false, false},
        {u"black", true, false},     {u"heavy", true, false},     {u"light", false, false},
        {u"plain", false, false},    {u"roman", false, false},    {u"bold", true, false},
        {u"book", false, false},     {u"demi", true, false},      {u"std", false, false},
        {u"pro", false, false},      {u"it", false, true},        {u"mt", false, false},
        {u"ps", false, false},       {u"lt", false, false},
    };
    // Words are peeled off the front until nothing is left: "bolditalicmt" gives bold, then
    // italic, then "mt", which changes nothing. An empty rest is the plain style. The text must be
    // normalized already, as the words are lower case and have no separators.
    Style style;
    while (!rest.isEmpty()) {
        const auto word = std::find_if(std::begin(words), std::end(words),
                                       [&](const Word &w) { return rest.startsWith(w.text); });
        // One unknown piece rejects the whole rest. This is what keeps "Arial" from claiming
        // "ArialNarrow", whose rest is "narrow".
        if (word == std::end(words))
            return std::nullopt;
        // Flags only add up, so a neutral word such as "light" or "roman" never undoes an earlier
        // "bold".
        style.bold = style.bold || word->bold;
        style.italic = style.italic || word->italic;
        rest = rest.mid(word->text.size());
    }
    return style;
}

} // namespace

QStringList substituteNames(const QString &name)
{
    const QString key = normalized(name);
    const Row *best = nullptr;
    qsizetype bestLength = -1;
    Style bestStyle;
    for (const Row &row : table()) {
        for (const QString &family : row.macFamilies) {
            const QString prefix = normalized(family);
            // A family no longer than the best so far cannot improve on it, so the style is not
            // even read; on equal length the earlier row stays.
            if (prefix.size() <= bestLength || !key.startsWith(prefix))
                continue;
            // For "ArialNarrow-Bold" the key is "arialnarrowbold". The family "arialnarrow" leaves
            // "bold", so the result is "NimbusSansNarrow-Bold"; "arial" is shorter and is skipped.
            if (const auto style = styleOf(QStringView(key).mid(prefix.size()))) {
                best = &row;
                bestLength = prefix.size();
                bestStyle = *style;
            }
        }
    }
    QStringList names;
    if (best != nullptr) {
        for (const StyleSet &set : best->standIns)
            names.append(set.pick(bestStyle.bold, bestStyle.italic));
    }
    return names;
}

QStringList lastResortNames(const QString &name)
{
    // The later of the two separators counts, and -1 means there is none. "Foo-BoldItalic" is cut
    // at 3 and yields "DejaVuSans-BoldOblique".
    const qsizetype cut = std::max(name.lastIndexOf(u'-'), name.lastIndexOf(u' '));
    Style style;
    // A last part that is no style, as in "Foo-Bar", falls back to the regular face. The
    // normalized string is a temporary that lives until this statement ends, long enough for the
    // view styleOf takes of it.
    if (cut > 0)
        style = styleOf(normalized(name.mid(cut + 1))).value_or(Style());
    return {lastResort().pick(style.bold, style.italic)};
}

} // namespace qz::fonts
