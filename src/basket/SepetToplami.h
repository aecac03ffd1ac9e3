#pragma once

class MemoryTable;

// The totals of the ticked basket lines, each sum rounded to two decimals as it grows.
struct SepetToplami
{
    double toplam = 0;  // T, gross
    double indirim = 0; // I, discount
    double net = 0;     // N = T - I
    double vergi = 0;   // V, VAT
    double genel = 0;   // G = V + N

    // The discount and VAT rows are shown only above one currency unit.
    bool indirimGoster() const { return indirim > 1; }
    bool vergiGoster() const { return vergi > 1; }

    // Lines whose SEC is exactly 1 count; a table without lines (or not loaded) gives zeros.
    static SepetToplami hesapla(const MemoryTable &sepet);
};
