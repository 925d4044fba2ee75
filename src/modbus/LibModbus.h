// libmodbus, which speaks the Modbus protocol for the server: loaded by its
// full path from the program's own folder only (never from the current folder
// or the PATH), and only when the command line asks for Modbus TCP. A missing
// or foreign DLL is one line in the event log, never a system dialog at
// start-up, as linking it at load time would give.
#pragma once

// Before windows.h, whose own winsock.h it replaces.
#include <winsock2.h>

#include <windows.h>

#include <modbus.h>

#include <memory>
#include <string>

#include "common/LoadedModule.h"

namespace tarnix {

class LibModbus;

// A libmodbus context, freed by the library it came from when its owner goes.
struct ModbusContextFree {
    const LibModbus* library;
    void operator()(modbus_t* context) const;
};
using ModbusContext = std::unique_ptr<modbus_t, ModbusContextFree>;

class LibModbus {
public:
    static constexpr const char* FileName = "libmodbus.dll";

    // Loads folder + FileName (folder with its closing backslash); throws
    // Exception saying why it cannot.
    explicit LibModbus(const std::string& folder);

    LibModbus(const LibModbus&) = delete;
    LibModbus& operator=(const LibModbus&) = delete;

    // A context that speaks only on socket (libmodbus keeps a socket as an
    // int, as its own accept does: a Windows socket's value is a small handle
    // number); null when libmodbus has no memory for one.
    ModbusContext ContextOn(SOCKET socket) const;

    decltype(&modbus_new_tcp) newTcp = nullptr;
    decltype(&modbus_set_socket) setSocket = nullptr;
    decltype(&modbus_reply) reply = nullptr;
    decltype(&modbus_reply_exception) replyException = nullptr;
    decltype(&modbus_free) free = nullptr;

private:
    template <class Function>
    void Find(Function& function, const char* name);

    std::string path_;
    LoadedModule module_;
};

}  // namespace tarnix
