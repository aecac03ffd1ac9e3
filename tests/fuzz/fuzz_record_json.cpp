// Record objects as the server sends them: JSON text read into every record class.
#include "records/RecordJson.h"
#include "records/TAcilisEkran.h"
#include "records/TAcilisEkranlar.h"
#include "records/TAcilisEkranlariki.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TMobilSepetler.h"
#include "records/TMobilStoklar.h"
#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "records/TTusSonuclari.h"

#include <cstdint>

namespace {

// Reads the bytes as record type T and, if that succeeds and a record came back, writes it out
// again, so both directions run on every input.
template <class T> void readAs(const QByteArray &json)
{
    QString error;
    std::unique_ptr<T> record;
    // A successful read may still leave the pointer empty, so the record is only dereferenced when
    // both hold.
    if (RecordJson::unmarshalOrNull<T>(json, &record, &error) && record)
        RecordJson::marshal(*record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every record class gets the same bytes. No result is compared, so only crashes and sanitizer
    // reports count as failures here.
    readAs<TSonucBilgisi>(json);
    readAs<TSiparisDipAyrinti>(json);
    readAs<TTusSonuclari>(json);
    readAs<TMobilStoklar>(json);
    readAs<TMobilSepetler>(json);
    readAs<TMobilCariBilgisi>(json);
    readAs<TAcilisEkran>(json);
    readAs<TAcilisEkranlar>(json);
    readAs<TAcilisEkranlariki>(json);
    return 0;
}
