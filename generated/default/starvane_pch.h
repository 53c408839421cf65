// The header every translated function of the title includes: the context record, guest
// memory access, calls and the function table's addresses, traps, division, reservations,
// the interrupt-disable region, floating-point control and the long-jump bridge.
#pragma once

#include "translation/calls.h"
#include "translation/condition_fields.h"
#include "translation/fp_control.h"
#include "translation/guest_addresses.h"
#include "translation/guest_context.h"
#include "translation/guest_memory.h"
#include "translation/integer_division.h"
#include "translation/interrupt_region.h"
#include "translation/long_jump.h"
#include "translation/reservation.h"
#include "translation/runtime_services.h"
#include "translation/trap.h"
