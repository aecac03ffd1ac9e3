/*
 * Builds a whole JPEG in memory with libjpeg for the decoder and web-picture tests, so each test
 * gets picture bytes of a known width, height and channel count without reading a file.
 */
#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

// A small test picture written with libjpeg itself: a colour gradient, or grey.
inline QByteArray ornekJpeg(int genislik, int yukseklik, bool gri)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr hata{};
    info.err = jpeg_std_error(&hata);
    jpeg_create_compress(&info);
    unsigned char *bellek = nullptr;
    unsigned long boy = 0;
    jpeg_mem_dest(&info, &bellek, &boy);
    info.image_width = JDIMENSION(genislik);
    info.image_height = JDIMENSION(yukseklik);
    info.input_components = gri ? 1 : 3;
    info.in_color_space = gri ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One scanline holds width × components bytes, for example 17 × 1 for a grey 17×9 picture,
    // refilled for each row so the pattern shifts from row to row.
    QByteArray satir(genislik * info.input_components, 0);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < satir.size(); ++x)
            satir[x] = char((x * 7 + int(info.next_scanline) * 3) & 0xFF);
        JSAMPROW p = reinterpret_cast<JSAMPROW>(satir.data());
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated the output with malloc and set boy at finish, so the bytes are
    // copied into the QByteArray before free releases them.
    QByteArray sonuc(reinterpret_cast<const char *>(bellek), qsizetype(boy));
    free(bellek);
    return sonuc;
}
