#pragma once

class MemoryTable;

// The totals of order lines (the basket, an order's detail, the open balances), added up as an
// invoice adds them: every line carries its amounts worked out by the server at the line's own VAT
// rate, rounded to kuruş, and a total is the sum of its lines. The server adds an order's totals the
// same way, so what a list shows for an order is what its detail shows.
struct SatirToplami
{
    double toplam = 0;  // gross: the lines' TUTAR
    double indirim = 0; // discount: the lines' INDIRIMTUTAR
    double net = 0;     // toplam − indirim
    double vergi = 0;   // VAT: the lines' VERGITUTARI
    double genel = 0;   // net + vergi

    // The basket shows its discount and VAT rows only above one currency unit.
    bool indirimGoster() const { return indirim > 1; }
    bool vergiGoster() const { return vergi > 1; }

    // Every line counts; an empty amount counts as 0, a table without the fields gives zeros.
    static SatirToplami hepsi(const MemoryTable &satirlar);
    // Only the lines ticked for the order (SEC exactly 1).
    static SatirToplami secilenler(const MemoryTable &sepet);
};
