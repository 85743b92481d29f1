// The inventory of the desktop's displays: one monitor model and one graphics adapter per
// display, each monitor with a DDC/CI controller on its display's I2C bus when it answers.
#ifndef MERIDEL_MONITORWORLD_H
#define MERIDEL_MONITORWORLD_H

#include "Backends.h"
#include "Monitor.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace meridel {

class CDisplayAdapterBase {
public:
    virtual ~CDisplayAdapterBase();
    virtual bool Init() { return true; }
    virtual void Cleanup();
    virtual const char* GetDeviceName();
    virtual const char* GetDeviceNameForPrinting() { return GetDeviceName(); }
    virtual const char* GetDeviceString() { return GetDeviceName(); }
    virtual bool SupportsVideoOverlay() { return false; }

    std::list<CVesaMonitor*> monitors; // owned
};

class CDisplayAdapter : public CDisplayAdapterBase {
public:
    const char* GetDeviceName() override;
    virtual void SetDeviceName(const char* name);
    virtual void SetDeviceService(unsigned int service) { m_service = service; }
    unsigned int deviceService() const { return m_service; }

private:
    unsigned int m_service = 0xFFFFFFFF;
    std::string m_name;
    bool m_named = false;
};

class CMonitorWorldBase {
public:
    static constexpr int kMaxDisplays = 8;

    virtual ~CMonitorWorldBase() = default;
    virtual bool Init() = 0;
    virtual void Cleanup();
    virtual CVesaMonitor* GetMonitorFromECable(short index);
    virtual void GetActiveMonitors(std::list<CVesaMonitor*>&) {}
    virtual void GetMonitorsOnDesktop();
    virtual std::list<CVesaMonitor*>* GetListOfMonitorsOnDesktop() { return &m_monitors; }
    virtual int GetMonitorsOfSpecificModel(char*, std::list<CVesaMonitor*>*) { return 0; }
    CVesaMonitor* GetMonitorFromPoint(long x, long y);
    // The report of every monitor in "MonDiagnostics.txt"; also loads each monitor's definition file
    // and reads the capabilities of those that run digitally. 0 when a monitor without controller or
    // adapter ended it early.
    int GenerateDisplayDiagnostics(char* unused);
    size_t adapterCount() const { return m_adapters.size(); }

protected:
    std::list<CDisplayAdapter*> m_adapters; // owned
    std::list<CVesaMonitor*> m_monitors;
    uint32_t m_displayIds[kMaxDisplays] = {};
};

class CMonitorWorld : public CMonitorWorldBase {
public:
    ~CMonitorWorld() override;
    bool Init() override;
    void InventoryMonitors();

private:
    bool m_inventoried = false;
};

// Where a desktop output's DDC/CI bus is: the output's DRM connector (by name, else by EDID) and
// its "ddc" link or its aux-channel child "i2c-N"; without either, the I2C-capable bus whose EEPROM
// at 0x50 gives the output's EDID. Empty when none. The adapter name comes back in adapterName.
std::string findDdcBus(const DesktopOutput& output, std::string& adapterName);

uint32_t swapLongBytes(uint32_t value);
uint16_t swapShortBytes(uint16_t value);

} // namespace meridel

#endif
