/*
 * Feeds arbitrary bytes to the vCard reader, turns each card into a contact card and asks every
 * property for its components, types and text. Bad input only has to be survived; more cards than
 * maxCards stops the run with a trap.
 */
#include "engine/metadata/ContactCard.h"
#include "engine/metadata/VCardReader.h"

#include <cstdint>

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<qz::VCard> cards = qz::VCardReader::read(bytes);
    qsizetype seen = 0;
    for (const qz::VCard &card : cards) {
        const qz::ContactCard contact = qz::ContactCard::fromVCard(card);
        seen += contact.phones.size() + contact.emails.size() + contact.urls.size() + contact.addresses.size();
        for (const qz::VCardProperty &property : card.properties)
            seen += property.components().size() + property.typeValues().size() + property.text().size();
    }
    // Nothing read can outgrow the caps.
    if (cards.size() > qz::VCardReader::maxCards || seen < 0)
        __builtin_trap();
    return 0;
}
