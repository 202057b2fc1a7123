#pragma once
// A behaviour that appends every hook it receives to a list, so lifecycle order can be
// asserted in one line.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng::test {

class Recorder : public Behaviour {
 public:
  Recorder(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {
    Handle("Ping", &Recorder::Ping);
    Handle("Count", &Recorder::Count);
  }
  std::vector<std::string>* _log;
  std::string _name;
  ObjRef _inside, _outside;
  int _count = 0;

  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void FixedUpdate() override {
    if (!_fixedSeen) Add("FixedUpdate");
    _fixedSeen = true;
  }
  void Update() override {
    if (!_updateSeen) Add("Update");
    _updateSeen = true;
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void Ping() { Add("Ping"); }
  void Count(int n) { _count += n; }

 private:
  void Add(const char* hook) { _log->push_back(_name + "." + hook); }
  bool _fixedSeen = false, _updateSeen = false;
};

}  // namespace eng::test
