#pragma once

class QLineEdit;

// Typed letters in the box become upper case the Turkish way ("i" → "İ", "ı" → "I"); the cursor
// stays where it was.
void BuyukHarfYap(QLineEdit *kutu);
