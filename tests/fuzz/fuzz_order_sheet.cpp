// Order lists from outside: the bytes as an .xlsx workbook, and as pasted or .csv text, through the
// quick order's line parsing.
#include "basket/HizliSiparisAyristir.h"
#include "platform/import/DelimitedText.h"
#include "platform/import/XlsxSheet.h"
#include "records/SepetMiktari.h"

#include <cstdint>

namespace {

// Every line either carries its quantity problem or holds a quantity the basket takes, and the
// lines never outnumber the rows they came from.
void check(const QList<QStringList> &rows)
{
    const QList<HizliSiparisSatiri> lines = HizliSiparisAyristir::satirlar(rows);
    if (lines.size() > rows.size())
        __builtin_trap();
    for (const HizliSiparisSatiri &line : lines) {
        const bool usable = SepetMiktari::hata(line.miktar).isEmpty();
        if (line.miktarHatasi.isEmpty() != usable)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QStringList> rows;
    QString error;
    if (XlsxSheet::read(bytes, &rows, &error))
        check(rows);
    else if (error.isEmpty() || !rows.isEmpty())
        __builtin_trap();
    check(DelimitedText::split(QString::fromUtf8(bytes)));
    return 0;
}
