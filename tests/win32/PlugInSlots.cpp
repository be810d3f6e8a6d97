#include "PlugInSlots.h"

#if defined(__x86_64__)

// CallThiscall(function, self, args, argCount, imbalance), x64 form: self in
// RCX, up to two arguments in RDX and R8, the 32 bytes of shadow space below
// a 16-byte aligned stack at the call; then stores RSP's difference from its
// value at the call.
extern "C" std::uintptr_t CallThiscall(const void* function, void* self, const std::uintptr_t* args,
                                       std::uint32_t argCount, std::int32_t* imbalance);

asm(R"(
    .text
    .globl CallThiscall
    .def CallThiscall; .scl 2; .type 32; .endef
CallThiscall:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    pushq %r12
    movq %rcx, %rax
    movq %rdx, %rcx
    movq %r8, %rsi
    movl %r9d, %edi
    movq 48(%rbp), %r12
    xorl %edx, %edx
    xorl %r8d, %r8d
    testl %edi, %edi
    jz 1f
    movq (%rsi), %rdx
    cmpl $1, %edi
    je 1f
    movq 8(%rsi), %r8
1:  andq $-16, %rsp
    subq $32, %rsp
    movq %rsp, %rbx
    call *%rax
    movq %rsp, %rcx
    subq %rbx, %rcx
    movl %ecx, (%r12)
    leaq -32(%rbp), %rsp
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret
)");

#else

// CallThiscall(function, self, args, argCount, imbalance): pushes the
// arguments right to left onto a stack left 8 bytes off 16-byte alignment at
// the call, puts self in ECX and calls; then stores ESP's difference from
// the value it should have once the callee has popped its arguments.
extern "C" std::uintptr_t CallThiscall(const void* function, void* self, const std::uintptr_t* args,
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

#endif

namespace tests {

SlotCall CallSlot(void* object, Slot slot, const std::uintptr_t* args, std::uint32_t argCount) {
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
  const std::uintptr_t args[] = {reinterpret_cast<std::uintptr_t>(model)};
  return CallSlot(object, Slot::Run, args, 1);
}

SlotCall CallDeletingDestructor(void* object, std::uint32_t flags) {
  const std::uintptr_t args[] = {flags};
  return CallSlot(object, Slot::DeletingDestructor, args, 1);
}

}  // namespace tests
