#include "modbus/LibModbus.h"

#include "common/Exception.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"

namespace tarnix {

LibModbus::LibModbus(const std::string& folder)
    : path_(folder + FileName),
      // Its own dependencies are searched beside it first, then in the system's
      // folders; the full path keeps any other libmodbus.dll out.
      module_(LoadLibraryExW(SystemPath(path_).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    if (!module_) {
        const DWORD error = GetLastError();
        throw Exception("Modbus TCP is off: " + CodePageText(path_) + " cannot be loaded, " +
                        ErrorCodeText(error));
    }
    Find(newTcp, "modbus_new_tcp");
    Find(setSocket, "modbus_set_socket");
    Find(reply, "modbus_reply");
    Find(replyException, "modbus_reply_exception");
    Find(free, "modbus_free");
}

template <class Function>
void LibModbus::Find(Function& function, const char* name) {
    function =
        reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), name)));
    if (function == nullptr) {
        throw Exception("Modbus TCP is off: " + CodePageText(path_) + " has no " + name +
                        " (another library of that name).");
    }
}

void ModbusContextFree::operator()(modbus_t* context) const {
    library->free(context);
}

ModbusContext LibModbus::ContextOn(SOCKET socket) const {
    // The address and port are not used: the context only answers on the
    // socket it is given.
    ModbusContext context(newTcp("127.0.0.1", 502), ModbusContextFree{this});
    if (context) {
        setSocket(context.get(), static_cast<int>(socket));
    }
    return context;
}

}  // namespace tarnix
