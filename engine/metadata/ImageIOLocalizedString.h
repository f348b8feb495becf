#pragma once

// The display name of an image-metadata key ("FNumber" -> "F Number") in the user's language: the
// labels of text tags, the titles of IPTC items and the rows of the information panel.
//
// The English names come from the resource table "strings/ImagePropertyNames.json" (key text to
// name, one entry for every key the image layer reads or writes); they are then translated like
// every other text of the program (translation context "ImageIOLocalizedString"). A key the table
// does not hold is its own name. While the table cannot be found the answer is a null text, and
// the next call looks for it again.

#include <QString>

namespace qz {

QString ImageIOLocalizedString(const QString &key);


// Where the table is read from: the resources folder of the running program unless a folder is
// given here (tests; an empty text restores the default). Forgets a table read before.
void setImagePropertyNamesFolder(const QString &folder);

} // namespace qz
