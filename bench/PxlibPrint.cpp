// pxlib_print: pxlib printing every record of a table, the yardstick for
// `jobdb dump`. Each record is fetched with PX_get_record and each value
// read with pxlib's getter for its type and written with one printf, tab
// separated, one line per record. Blob fields print nothing: pxlib 0.6.8
// crashes reading blob files, so none is attached.
//
//   pxlib_print DIR/TABLE.DB
extern "C" { // paradox.h declares C functions without saying so
#include <paradox.h>
}

#include <cstdio>
#include <vector>

namespace {

void printValue(pxdoc_t* doc, const pxfield_t& f, char* p)
{
    char* text = nullptr;
    switch (f.px_ftype) {
    case pxfAlpha:
        if (PX_get_data_alpha(doc, p, f.px_flen, &text) > 0 && text)
            std::printf("%s", text);
        break;
    case pxfBCD:
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(p), f.px_fdc, &text) > 0 && text)
            std::printf("%s", text);
        break;
    case pxfDate: case pxfLong: case pxfAutoInc: case pxfTime: {
        long v = 0;
        if (PX_get_data_long(doc, p, f.px_flen, &v) > 0)
            std::printf("%ld", v);
        break;
    }
    case pxfShort: {
        short v = 0;
        if (PX_get_data_short(doc, p, f.px_flen, &v) > 0)
            std::printf("%d", v);
        break;
    }
    case pxfCurrency: case pxfNumber: case pxfTimestamp: {
        double v = 0;
        if (PX_get_data_double(doc, p, f.px_flen, &v) > 0)
            std::printf("%.17g", v);
        break;
    }
    case pxfLogical: {
        char v = 0;
        if (PX_get_data_byte(doc, p, f.px_flen, &v) > 0)
            std::printf("%s", v ? "True" : "False");
        break;
    }
    default:
        break;
    }
    if (text)
        doc->free(doc, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pxlib_print DIR/TABLE.DB\n");
        return 2;
    }
    FILE* fp = std::fopen(argv[1], "rb");
    pxdoc_t* doc = fp ? PX_new() : nullptr;
    if (!doc || PX_open_fp(doc, fp) < 0) {
        std::fprintf(stderr, "pxlib_print: cannot open %s\n", argv[1]);
        return 1;
    }
    const int count = PX_get_num_records(doc);
    const int numFields = PX_get_num_fields(doc);
    const pxfield_t* fields = PX_get_fields(doc);
    for (int i = 0; i < numFields; ++i)
        std::printf(i ? "\t%s" : "%s", fields[i].px_fname);
    std::printf("\n");
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(doc)));
    for (int r = 0; r < count; ++r) {
        if (!PX_get_record(doc, r, record.data())) {
            std::fprintf(stderr, "pxlib_print: cannot read record %d\n", r);
            return 1;
        }
        char* p = record.data();
        for (int i = 0; i < numFields; ++i) {
            if (i)
                std::printf("\t");
            printValue(doc, fields[i], p);
            p += fields[i].px_flen;
        }
        std::printf("\n");
    }
    PX_close(doc);
    PX_delete(doc);
    std::fclose(fp);
    return 0;
}
