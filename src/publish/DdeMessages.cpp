#include "publish/DdeMessages.h"

#include <cstddef>
#include <cstring>

namespace tarnix {

namespace {

void DeleteAtom(UINT_PTR atom) {
    if (atom != 0) {
        GlobalDeleteAtom(static_cast<ATOM>(atom));
    }
}

// The fRelease flag of a DDEDATA or DDEPOKE block: the receiver frees it.
bool ReceiverFrees(HGLOBAL block) {
    const auto* data = static_cast<const DDEPOKE*>(GlobalLock(block));
    if (data == nullptr) {
        return false;
    }
    const bool release = data->fRelease != 0;
    GlobalUnlock(block);
    return release;
}

}  // namespace

bool PostedDdeMemoryIsCopied() {
    static const bool wine =
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

HGLOBAL MakeDdeData(UINT format, std::string_view bytes, bool response, bool ackRequested) {
    constexpr std::size_t header = offsetof(DDEDATA, Value);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, header + bytes.size());
    if (block == nullptr) {
        return nullptr;
    }
    void* memory = GlobalLock(block);
    if (memory == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    DDEDATA flags{};
    flags.fResponse = response ? 1 : 0;
    flags.fRelease = 1;
    flags.fAckReq = ackRequested ? 1 : 0;
    flags.cfFormat = static_cast<short>(format);
    std::memcpy(memory, &flags, header);
    std::memcpy(static_cast<BYTE*>(memory) + header, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

DWORD PostDdeData(HWND client, HWND server, HGLOBAL data, ATOM item) {
    const LPARAM lParam = PackDDElParam(WM_DDE_DATA, reinterpret_cast<UINT_PTR>(data), item);
    if (lParam != 0 &&
        PostMessageA(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(server), lParam)) {
        if (data != nullptr && PostedDdeMemoryIsCopied()) {
            GlobalFree(data);
        }
        return 0;
    }
    const DWORD error = lParam == 0 ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
    FreeDDElParam(WM_DDE_DATA, lParam);
    if (data != nullptr) {
        GlobalFree(data);
    }
    DeleteAtom(item);
    return error;
}

DWORD PostDdeAck(HWND to, HWND from, bool positive, ATOM item) {
    const LPARAM lParam = PackDDElParam(WM_DDE_ACK, positive ? DdeAckTaken : 0, item);
    if (lParam != 0 && PostMessageA(to, WM_DDE_ACK, reinterpret_cast<WPARAM>(from), lParam)) {
        return 0;
    }
    const DWORD error = lParam == 0 ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
    FreeDDElParam(WM_DDE_ACK, lParam);
    DeleteAtom(item);
    return error;
}

DWORD RefuseDdeExecute(HWND client, HWND server, HGLOBAL commands) {
    const LPARAM lParam = PackDDElParam(WM_DDE_ACK, 0, reinterpret_cast<UINT_PTR>(commands));
    DWORD error = 0;
    if (lParam == 0 ||
        !PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server), lParam)) {
        error = lParam == 0 ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
        FreeDDElParam(WM_DDE_ACK, lParam);
    }
    // The client frees its commands on the answer; a copy is ours.
    ReleaseReceivedBlock(commands, false);
    return error;
}

DWORD PostDdeTerminate(HWND to, HWND from) {
    return PostMessageA(to, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(from), 0) ? 0
                                                                                 : GetLastError();
}

void ReleaseReceivedBlock(HGLOBAL block, bool receiverFreesIt) {
    if (block != nullptr && (receiverFreesIt || PostedDdeMemoryIsCopied())) {
        GlobalFree(block);
    }
}

void UnpackAndFreeDdeParam(UINT message, LPARAM lParam, UINT_PTR& low, UINT_PTR& high) {
    low = 0;
    high = 0;
    UnpackDDElParam(message, lParam, &low, &high);
    FreeDDElParam(message, lParam);
}

void DiscardDdeMessage(UINT message, LPARAM lParam) {
    UINT_PTR low = 0;
    UINT_PTR high = 0;
    switch (message) {
        case WM_DDE_ACK:
            UnpackAndFreeDdeParam(message, lParam, low, high);
            DeleteAtom(high);
            break;
        case WM_DDE_ADVISE:
            UnpackAndFreeDdeParam(message, lParam, low, high);
            ReleaseReceivedBlock(reinterpret_cast<HGLOBAL>(low), false);
            DeleteAtom(high);
            break;
        case WM_DDE_DATA:
        case WM_DDE_POKE: {
            UnpackAndFreeDdeParam(message, lParam, low, high);
            const auto block = reinterpret_cast<HGLOBAL>(low);
            ReleaseReceivedBlock(block, block != nullptr && ReceiverFrees(block));
            DeleteAtom(high);
            break;
        }
        case WM_DDE_REQUEST:
        case WM_DDE_UNADVISE:
            DeleteAtom(HIWORD(lParam));
            break;
        case WM_DDE_EXECUTE:
            ReleaseReceivedBlock(reinterpret_cast<HGLOBAL>(lParam), false);
            break;
        default:
            break;
    }
}

}  // namespace tarnix
