#include "platform/report/metafile.h"

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

#include <mutex>

namespace dorvel::platform::report {

QByteArray metafileToSvg(const QByteArray &wmf, QString *error)
{
    // libwmf keeps some state of its own (font set-up); play one metafile at a time.
    static std::mutex lock;
    std::lock_guard guard(lock);

    wmfAPI *api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        if (error)
            *error = QStringLiteral("libwmf could not start");
        return {};
    }
    QByteArray input = wmf;
    QByteArray svg;
    wmf_svg_t *ddata = WMF_SVG_GetData(api);
    wmfD_Rect bbox{};
    unsigned int width = 0, height = 0;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(input.data()), long(input.size())) ==
        wmf_E_None) {
        if (wmf_scan(api, 0, &bbox) == wmf_E_None &&
            wmf_display_size(api, &width, &height, 72, 72) == wmf_E_None && width > 0 && height > 0) {
            ddata->bbox = bbox;
            ddata->width = width;
            ddata->height = height;
            ddata->out = wmf_stream_create(api, nullptr);
            const bool played = wmf_play(api, 0, &bbox) == wmf_E_None;
            char *buffer = nullptr;
            unsigned long length = 0;
            wmf_stream_destroy(api, ddata->out, &buffer, &length);
            if (played && buffer && length > 0)
                svg = QByteArray(buffer, qsizetype(length));
            if (buffer)
                wmf_free(api, buffer);
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    if (svg.isEmpty() && error)
        *error = QStringLiteral("not a metafile libwmf can read");
    return svg;
}

} // namespace dorvel::platform::report
