package com.oxbirch.glimmerparlour.tests;

import com.oxbirch.glimmerparlour.GlimmerNative;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Comparator;

/**
 * A plain test runner: runs every public static no-argument method whose name starts with "test"
 * of the suite class named on the command line, in name order, and exits 1 when any failed.
 * Arguments: the suite's simple name and the build folder.
 */
public final class RunSuite {
    static Path buildDir;

    private RunSuite() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.out.println("usage: RunSuite SUITE BUILD_DIR");
            System.exit(2);
        }
        buildDir = Paths.get(args[1]).toAbsolutePath();
        GlimmerNative.load();
        Class<?> suite = Class.forName(RunSuite.class.getPackageName() + "." + args[0]);
        Method[] methods = suite.getDeclaredMethods();
        Arrays.sort(methods, Comparator.comparing(Method::getName));
        int run = 0;
        int failed = 0;
        for (Method m : methods) {
            if (!m.getName().startsWith("test") || !Modifier.isStatic(m.getModifiers()) || m.getParameterCount() != 0)
                continue;
            run++;
            try {
                m.invoke(null);
                System.out.println("[ PASSED ] " + args[0] + "." + m.getName());
            } catch (InvocationTargetException e) {
                failed++;
                System.out.println("[ FAILED ] " + args[0] + "." + m.getName());
                e.getCause().printStackTrace(System.out);
            }
        }
        Scratch.removeAll();
        System.out.println(run + " tests, " + failed + " failed");
        System.exit(failed == 0 && run > 0 ? 0 : 1);
    }
}
