// The compressed colour stream of 'j' pictures is a baseline JPEG; on Windows the Windows Imaging
// Component decodes it, so the game needs no decoder library of its own there.
#include <windows.h>
// Only after windows.h:
#include <wincodec.h>

#include "images/com_ref.h"
#include "images/decoders.h"

namespace {
// The imaging factory of the calling thread; COM is started for the thread on first use. Only
// the game thread decodes, so this is made once and lives as long as the process.
IWICImagingFactory* factory() {
    thread_local IWICImagingFactory* made = nullptr;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // A thread that already runs COM in another mode can still make the factory.
        if (SUCCEEDED(started) || started == RPC_E_CHANGED_MODE) {
            if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, reinterpret_cast<void**>(&made))))
                made = nullptr;
        }
    }
    return made;
}

bool decode(IWICImagingFactory* wic, const uint8_t* stream, int32_t length, int32_t width,
            int32_t height, int32_t* pixels) {
    Com<IWICStream> memory;
    if (FAILED(wic->CreateStream(memory.out()))) return false;
    // The stream is only read; the interface merely lacks the const.
    if (FAILED(memory->InitializeFromMemory(const_cast<BYTE*>(stream), DWORD(length))))
        return false;
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(wic->CreateDecoderFromStream(memory.p, nullptr, WICDecodeMetadataCacheOnDemand,
                                            decoder.out())))
        return false;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    UINT w = 0, h = 0;
    if (FAILED(frame->GetSize(&w, &h)) || w != UINT(width) || h != UINT(height)) return false;
    Com<IWICBitmapSource> rgb;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.p, rgb.out())))
        return false;
    // 32bppBGR lies in memory as blue, green, red, unused: the picture word 0x..RRGGBB.
    const UINT stride = UINT(width) * 4;
    if (FAILED(rgb->CopyPixels(nullptr, stride, stride * UINT(height),
                               reinterpret_cast<BYTE*>(pixels))))
        return false;
    const int64_t count = int64_t(width) * height;
    for (int64_t i = 0; i < count; ++i) pixels[i] &= 0x00FFFFFF;
    return true;
}
}  // namespace

bool decodeCompressedColour(const uint8_t* stream, int32_t length, int32_t width, int32_t height,
                            int32_t* pixels, uint8_t* row) {
    (void)row;  // the decoder keeps its own rows
    if (!stream || length <= 0 || width <= 0 || height <= 0) return false;
    IWICImagingFactory* wic = factory();
    if (!wic) return false;
    return decode(wic, stream, length, width, height, pixels);
}
