#pragma once

class MethodRegistry;

// EchoString and ReverseString, which every server answers: the cheapest end-to-end check.
void registerBuiltinMethods(MethodRegistry &registry);
