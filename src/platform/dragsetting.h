#pragma once
// The system's "show window contents while dragging" setting.  On Windows this is
// SystemParametersInfo with SPI_GETDRAGFULLWINDOWS / SPI_SETDRAGFULLWINDOWS, writing
// the user profile and broadcasting the change.  Elsewhere a stand-in holds the
// value so the start-up and exit sequence behave the same and can be tested.
namespace dorvel::platform {

class DragSetting {
  public:
    virtual ~DragSetting() = default;
    virtual bool fullWindowDrag() const = 0;
    virtual void setFullWindowDrag(bool on) = 0;
};

// The setting of this system.
DragSetting &systemDragSetting();

// A setting held in memory (the stand-in, also for tests).
class HeldDragSetting : public DragSetting {
  public:
    explicit HeldDragSetting(bool on = true) : m_on(on) {}
    bool fullWindowDrag() const override { return m_on; }
    void setFullWindowDrag(bool on) override
    {
        m_on = on;
        ++m_writes;
    }
    int writes() const { return m_writes; }

  private:
    bool m_on;
    int m_writes = 0;
};

} // namespace dorvel::platform
