#include "PlugInSlots.h"

// CallThiscall(function, self, args, argCount, imbalance): pushes the
// arguments right to left onto a stack left 8 bytes off 16-byte alignment at
// the call, puts self in ECX and calls; then stores ESP's difference from
// the value it should have once the callee has popped its arguments.
extern "C" std::uint32_t CallThiscall(const void* function, void* self, const std::uint32_t* args,
                                      std::uint32_t argCount, std::int32_t* imbalance);

asm(R"(
    .text
    .globl _CallThiscall
    .def _CallThiscall; .scl 2; .type 32; .endef
_CallThiscall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%ebp), %edi
    andl $-16, %esp
    leal (,%edi,4), %eax
    negl %eax
    addl $8, %eax
    andl $15, %eax
    subl %eax, %esp
    movl %esp, %ebx
    movl 16(%ebp), %esi
1:  testl %edi, %edi
    jz 2f
    decl %edi
    pushl (%esi,%edi,4)
    jmp 1b
2:  movl 12(%ebp), %ecx
    call *8(%ebp)
    movl %esp, %ecx
    subl %ebx, %ecx
    movl 24(%ebp), %edx
    movl %ecx, (%edx)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace tests {

SlotCall CallSlot(void* object, Slot slot, const std::uint32_t* args, std::uint32_t argCount) {
  void* const* vtable = *static_cast<void* const* const*>(object);
  SlotCall call;
  call.result =
      CallThiscall(vtable[static_cast<int>(slot)], object, args, argCount, &call.stackImbalance);
  return call;
}

SlotCall CallKind(void* object) {
  return CallSlot(object, Slot::Kind, nullptr, 0);
}

SlotCall CallTitle(void* object) {
  return CallSlot(object, Slot::Title, nullptr, 0);
}

SlotCall CallRun(void* object, zkModel model) {
  const std::uint32_t args[] = {
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(model))};
  return CallSlot(object, Slot::Run, args, 1);
}

SlotCall CallDeletingDestructor(void* object, std::uint32_t flags) {
  const std::uint32_t args[] = {flags};
  return CallSlot(object, Slot::DeletingDestructor, args, 1);
}

}  // namespace tests
